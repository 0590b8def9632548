; Per-user installer for Quillpane: no administrator rights, a Start-menu
; shortcut, and an uninstaller that removes the program and, when the user
; agrees, its settings key and the folder of its learned words.
;
;   makensis -DVERSION=0.1.0 -DSTAGE=<folder with the files> -DOUTFILE=<setup.exe> quillpane.nsi
;
; Silent use: Setup.exe /S [/D=folder]; uninstall.exe /S [/REMOVESETTINGS].

; The program is 64-bit only, so is its installer.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!ifndef VERSION
  !error "VERSION is required"
!endif
!ifndef STAGE
  !error "STAGE is required"
!endif
!ifndef OUTFILE
  !define OUTFILE "Quillpane-${VERSION}-setup.exe"
!endif

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "WinMessages.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillpane"
!define SETTINGS_KEY "Software\Quillpane"
!define LEARNED_FOLDER "Quillpane" ; under %LOCALAPPDATA%, beside Programs\Quillpane

Name "Quillpane ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Quillpane"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Quillpane"
VIAddVersionKey "FileDescription" "Quillpane on-screen keyboard installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) 2026 The Quillpane developers. MIT licence."

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Quillpane"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\Quillpane.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  File "${STAGE}\NOTICE-data.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Quillpane.lnk" "$INSTDIR\Quillpane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Quillpane"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Quillpane developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillpane.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  ; A running keyboard would keep its file open; ask it to close first.
  FindWindow $0 "Quillpane" "Quillpane"
  ${If} $0 <> 0
    SendMessage $0 ${WM_CLOSE} 0 0
    Sleep 500
  ${EndIf}
  Delete "$INSTDIR\Quillpane.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\NOTICE-data.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Quillpane.lnk"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"

  ; The settings, shortcut slots and learned words stay unless the user agrees
  ; to remove them.
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVESETTINGS" $2
  ${IfNot} ${Errors}
    Call un.RemoveSettings
  ${Else}
    MessageBox MB_YESNO|MB_ICONQUESTION "Also remove your Quillpane settings, shortcut slots and learned words?" /SD IDNO IDNO keep
      Call un.RemoveSettings
    keep:
  ${EndIf}
SectionEnd

; The settings key and the folder of the learned words (%LOCALAPPDATA%\Quillpane).
Function un.RemoveSettings
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  ; Without the folder's known base the path would start at the drive's root.
  ${If} "$LOCALAPPDATA" != ""
    RMDir /r "$LOCALAPPDATA\${LEARNED_FOLDER}"
  ${EndIf}
FunctionEnd
