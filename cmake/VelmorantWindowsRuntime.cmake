# velmorant_static_windows_runtime(<target>)
# Links a Windows program or DLL with the C and C++ runtimes (and winpthread) inside it, so it
# needs no DLL beyond the system's: the .scr is copied anywhere on its own, and the test
# programs run under Wine without MinGW's DLLs on the path.
function(velmorant_static_windows_runtime target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()
