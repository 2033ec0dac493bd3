# GL tests: real OpenGL on Mesa; they need $DISPLAY (scripts/test.sh runs them on a private Xvfb).
velmorant_add_gtest(gfx_gl_tests
  SOURCES gl_api_test.cpp ocean_scene_test.cpp program_registry_test.cpp scaled_frame_test.cpp
  LIBS velmorant_offscreen velmorant_resources
  LABELS gl)

# Building a program call by call, its failure paths included, with extra shader texts.
velmorant_embed_resources(program_build_resources ${gfx_fixtures}/program_build.rc)
velmorant_add_gtest(program_build_tests
  SOURCES program_build_test.cpp
  LIBS velmorant_offscreen program_build_resources
  LABELS gl)

# A shader text that does not compile, or a pair that does not link, ends the process through
# the "Debug" boxes with code 0. The frame tool is built again with resource tables whose shader
# texts are broken.
foreach(stage vertex fragment link)
  velmorant_embed_resources(gfx_broken_${stage}_resources
    ${gfx_fixtures}/broken_${stage}.rc)
  velmorant_add_frame_tool(gfx_broken_${stage}_frame gfx_broken_${stage}_resources)
  add_test(NAME gfx.ShaderCompileFailure.${stage}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:gfx_broken_${stage}_frame> -DSTAGE=${stage}
            -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/broken_${stage}.png
            -P ${CMAKE_CURRENT_SOURCE_DIR}/expect_compile_failure.cmake)
  set_tests_properties(gfx.ShaderCompileFailure.${stage} PROPERTIES LABELS gl)
endforeach()

# The frame tool itself: a PNG of the requested size, and bad arguments refused.
add_test(NAME gfx.FrameToolWritesAPng
  COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:velmorant_frame>
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/frame_tool_test.png
          -P ${CMAKE_CURRENT_SOURCE_DIR}/expect_frame_png.cmake)
set_tests_properties(gfx.FrameToolWritesAPng PROPERTIES LABELS gl)

# velmorant_add_same_frames_test(<name> <rc-file>): the frame tool built again with the
# resources of <rc-file> must draw the very same bytes as the shipped one.
function(velmorant_add_same_frames_test name rc_file)
  velmorant_embed_resources(gfx_${name}_resources ${rc_file})
  velmorant_add_frame_tool(gfx_${name}_frame gfx_${name}_resources)
  add_test(NAME gfx.${name}
    COMMAND ${CMAKE_COMMAND} -DTOOL=$<TARGET_FILE:velmorant_frame>
            -DREFERENCE_TOOL=$<TARGET_FILE:gfx_${name}_frame>
            -DDIR=${CMAKE_CURRENT_BINARY_DIR}/${name}_frames
            -P ${CMAKE_CURRENT_SOURCE_DIR}/expect_same_frames.cmake)
  set_tests_properties(gfx.${name} PROPERTIES LABELS gl)
endfunction()

# The shipped fragment shader skips the sea's work where the sea cannot show, and draws a
# second flight only during a fade; outside a fade, the text that does the sea's work for every
# pixel and knows no fade draws the same bytes.
velmorant_add_same_frames_test(ShaderSkipDrawsTheSameBytes
  ${gfx_fixtures}/full_cost.rc)

# The direct render (render mode 2.5) is untouched by the texture modes: the frame tool built
# with the shipped text less its render-mode-1.5 block, a shader that can only draw directly, is
# the baseline, and the shipped frame tool must draw the same bytes. The baseline's text is cut
# from the shipped one when CMake runs (and again whenever the shader changes), so it follows
# every other change to the shader.
set(shipped_fragment ${PROJECT_SOURCE_DIR}/resources/shaders/background.frag)
set(direct_only_script ${CMAKE_CURRENT_SOURCE_DIR}/direct_only_shader.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${shipped_fragment} ${direct_only_script})
set(direct_only_dir ${CMAKE_CURRENT_BINARY_DIR}/direct_only)
file(MAKE_DIRECTORY ${direct_only_dir})
execute_process(
  COMMAND ${VELMORANT_PYTHON} ${direct_only_script} ${shipped_fragment}
          ${direct_only_dir}/background_direct_only.frag
  RESULT_VARIABLE cut_result ERROR_VARIABLE cut_error)
if(NOT cut_result EQUAL 0)
  message(FATAL_ERROR "${cut_error}")
endif()
file(WRITE ${direct_only_dir}/direct_only.rc
  "#include \"${PROJECT_SOURCE_DIR}/resources/resource_ids.h\"\n"
  "IDR_BACKGROUND_FRAGMENT TEXTFILE \"background_direct_only.frag\"\n"
  "IDR_BACKGROUND_VERTEX   TEXTFILE \"${PROJECT_SOURCE_DIR}/resources/shaders/background.vert\"\n"
  "IDR_UPSCALE_FRAGMENT    TEXTFILE \"${PROJECT_SOURCE_DIR}/resources/shaders/upscale.frag\"\n"
  "IDR_RECTANGLE_MTL       TEXTFILE \"${PROJECT_SOURCE_DIR}/resources/models/rectangle_object.mtl\"\n"
  "IDR_RECTANGLE_OBJ       TEXTFILE \"${PROJECT_SOURCE_DIR}/resources/models/rectangle_object.obj\"\n")
velmorant_add_same_frames_test(TextureModesLeaveTheDirectRenderByteEqual
  ${direct_only_dir}/direct_only.rc)
