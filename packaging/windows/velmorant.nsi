; Velmorant's Windows installer: copies Velmorant.scr, makes it the user's screensaver and
; registers an uninstaller that puts everything back.
;
; Per user by default (no administrator rights): the .scr goes to
; $LOCALAPPDATA\Programs\Velmorant and the uninstall entry to HKCU. With /ALLUSERS (run
; as administrator) the .scr goes to the system folder, where every user's Screen Saver
; settings list it, the uninstaller to Program Files and the uninstall entry to HKLM.
; /S installs or uninstalls without a window.
;
; The build defines: VERSION (x.y.z), PUBLISHER, COPYRIGHT, WEBSITE, SCR (the .scr to
; install), ICON (.ico), ARTWORK (the folder of wizard.bmp, header.bmp and uninstall.ico),
; OUTFILE, and LICENSE when the project has a licence text.

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include WinMessages.nsh

!define PRODUCT "Velmorant"
; The Screen Saver list shows a screensaver by its file name.
!define SCR_NAME "Velmorant.scr"
!define UNINSTALLER "uninstall.exe"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SPI_SETSCREENSAVEACTIVE 17
!define SPIF_SENDCHANGE 2

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} screensaver setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"

Var AllUsers   ; "1" with /ALLUSERS
Var ScrPath    ; where the .scr lives

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ARTWORK}/uninstall.ico"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ARTWORK}/wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${ARTWORK}/wizard.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_BITMAP "${ARTWORK}/header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${ARTWORK}/header.bmp"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Preview now"
!define MUI_FINISHPAGE_RUN_FUNCTION PreviewNow

!insertmacro MUI_PAGE_WELCOME
!ifdef LICENSE
  !insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!endif
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; Reads /ALLUSERS from the command line and picks the folders and the registry root.
!macro ChooseMode un
  Function ${un}ChooseMode
    StrCpy $AllUsers "0"
    ${GetParameters} $R0
    ClearErrors
    ${GetOptions} $R0 "/ALLUSERS" $R1
    ${IfNot} ${Errors}
      StrCpy $AllUsers "1"
    ${EndIf}
    ${If} $AllUsers == "1"
      UserInfo::GetAccountType
      Pop $R2
      ${If} $R2 != "Admin"
        MessageBox MB_ICONSTOP|MB_OK "Installing for all users needs administrator rights." /SD IDOK
        SetErrorLevel 5  ; ERROR_ACCESS_DENIED
        Quit
      ${EndIf}
      SetShellVarContext all
      StrCpy $ScrPath "$SYSDIR\${SCR_NAME}"
    ${Else}
      SetShellVarContext current
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro ChooseMode ""
!insertmacro ChooseMode "un."

Function .onInit
  Call ChooseMode
  ${If} $AllUsers == "1"
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${EndIf}
FunctionEnd

Function un.onInit
  Call un.ChooseMode
FunctionEnd

Function PreviewNow
  Exec '"$ScrPath" /s'
FunctionEnd

Section "Install"
  ${If} $AllUsers != "1"
    StrCpy $ScrPath "$INSTDIR\${SCR_NAME}"
  ${EndIf}
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  ${If} $AllUsers == "1"
    SetOutPath "$SYSDIR"
  ${EndIf}
  ClearErrors
  File "/oname=${SCR_NAME}" "${SCR}"
  ${If} ${Errors}
    MessageBox MB_ICONSTOP|MB_OK "Could not write $ScrPath." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}

  ; Remember the screensaver the user had, unless an earlier install of ours already did
  ; (installing again must not record Velmorant itself as the one to go back to).
  ReadRegStr $0 SHCTX "${UNINST_KEY}" "PreviousSaved"
  ${If} $0 != "1"
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${If} ${Errors}
    ${OrIf} $1 == $ScrPath
      WriteRegStr SHCTX "${UNINST_KEY}" "PreviousScreenSaverSet" "0"
    ${Else}
      WriteRegStr SHCTX "${UNINST_KEY}" "PreviousScreenSaverSet" "1"
      WriteRegStr SHCTX "${UNINST_KEY}" "PreviousScreenSaver" $1
    ${EndIf}
    ClearErrors
    ReadRegStr $1 HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
    ${If} ${Errors}
      WriteRegStr SHCTX "${UNINST_KEY}" "PreviousScreenSaveActiveSet" "0"
    ${Else}
      WriteRegStr SHCTX "${UNINST_KEY}" "PreviousScreenSaveActiveSet" "1"
      WriteRegStr SHCTX "${UNINST_KEY}" "PreviousScreenSaveActive" $1
    ${EndIf}
    WriteRegStr SHCTX "${UNINST_KEY}" "PreviousSaved" "1"
  ${EndIf}

  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $ScrPath
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i 1, p 0, i ${SPIF_SENDCHANGE})'

  ${If} $AllUsers == "1"
    StrCpy $2 '"$INSTDIR\${UNINSTALLER}" /ALLUSERS'
  ${Else}
    StrCpy $2 '"$INSTDIR\${UNINSTALLER}"'
  ${EndIf}
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINST_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINST_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr SHCTX "${UNINST_KEY}" "DisplayIcon" "$ScrPath,0"
  WriteRegStr SHCTX "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINST_KEY}" "UninstallString" $2
  WriteRegStr SHCTX "${UNINST_KEY}" "QuietUninstallString" "$2 /S"
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINST_KEY}" "NoRepair" 1
  ; Kilobytes on disk: the .scr and the uninstaller.
  ${GetParent} $ScrPath $6
  ${GetSize} "$6" "/M=${SCR_NAME} /S=0K /G=0" $3 $4 $5
  ${GetSize} "$INSTDIR" "/M=${UNINSTALLER} /S=0K /G=0" $6 $4 $5
  IntOp $3 $3 + $6
  WriteRegDWORD SHCTX "${UNINST_KEY}" "EstimatedSize" $3
SectionEnd

Section "Uninstall"
  ${If} $AllUsers != "1"
    StrCpy $ScrPath "$INSTDIR\${SCR_NAME}"
  ${EndIf}

  ; Put back the screensaver from before the install, but only while Velmorant is still
  ; the chosen one: a screensaver the user picked since then stays.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ReadRegStr $1 SHCTX "${UNINST_KEY}" "PreviousSaved"
  ${If} $0 == $ScrPath
  ${AndIf} $1 == "1"
    ReadRegStr $2 SHCTX "${UNINST_KEY}" "PreviousScreenSaverSet"
    ReadRegStr $3 SHCTX "${UNINST_KEY}" "PreviousScreenSaver"
    ${If} $2 == "1"
      WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" $3
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    ${EndIf}
    ReadRegStr $2 SHCTX "${UNINST_KEY}" "PreviousScreenSaveActiveSet"
    ReadRegStr $3 SHCTX "${UNINST_KEY}" "PreviousScreenSaveActive"
    ${If} $2 == "1"
      WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" $3
    ${Else}
      DeleteRegValue HKCU "${DESKTOP_KEY}" "ScreenSaveActive"
      StrCpy $3 "0"
    ${EndIf}
    ${If} $3 != "1"
      StrCpy $3 "0"
    ${EndIf}
    System::Call 'user32::SystemParametersInfoW(i ${SPI_SETSCREENSAVEACTIVE}, i $3, p 0, i ${SPIF_SENDCHANGE})'
  ${ElseIf} $0 == $ScrPath
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}

  Delete "$ScrPath"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINST_KEY}"
SectionEnd
