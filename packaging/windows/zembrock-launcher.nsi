; The installer of zembrock-launcher for 64-bit Windows (NSIS 3, Modern UI 2). scripts/package-windows
; makes it from the folder it stages for the portable zip, with these definitions:
;   VERSION    the program's version (major.minor.revision)
;   COPYRIGHT  the program's copyright line
;   FILES      an include file with the macros InstallFiles and UninstallFiles, listed from the
;              staged folder: the files to install, and the files and folders to remove
;   SIZE_KB    the size of the staged files in KiB, for "Apps" in the Windows settings
;   OUTFILE    the installer to write
; The installation is for the current user (in %LOCALAPPDATA%\Programs) or for every user of the
; machine (in Program Files), chosen on the first page; silent (/S) it is for the current user
; unless /AllUsers is given.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PROGRAM "zembrock-launcher"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PROGRAM}"

Name "${PROGRAM} ${VERSION}"
BrandingText "${PROGRAM} ${VERSION}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "${PROGRAM}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "${PROGRAM} ${VERSION} setup"
VIAddVersionKey /LANG=1033 LegalCopyright "${COPYRIGHT}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${PROGRAM}"
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_FUNCTION PreviousInstallFolder
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include "${FILES}"

!define MUI_ICON "${__FILEDIR__}/zembrock-launcher.ico"
!define MUI_UNICON "${__FILEDIR__}/zembrock-launcher.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE English

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

; An earlier installation in the chosen mode is installed over, in its folder.
Function PreviousInstallFolder
    ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

Section "-${PROGRAM}"
    ; The earlier installation's own uninstaller removes its files first, so that no file of an
    ; older version stays behind.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    ${EndIf}
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${PROGRAM}.lnk" "$INSTDIR\${PROGRAM}.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayName "${PROGRAM}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayVersion "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\${PROGRAM}.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\uninstall.exe"'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoModify 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" NoRepair 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" EstimatedSize ${SIZE_KB}
SectionEnd

; Off unless chosen; the uninstaller removes the shortcut only when this installation made it.
Section /o "Desktop shortcut"
    CreateShortcut "$DESKTOP\${PROGRAM}.lnk" "$INSTDIR\${PROGRAM}.exe"
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" DesktopShortcut 1
SectionEnd

; The uninstaller works in the mode of the installation in its folder: for every user when the
; machine's entry in "Apps" names this folder, else for the current user.
Function un.onInit
    !insertmacro MULTIUSER_UNINIT
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" InstallLocation
    ${If} $0 == $INSTDIR
        ${If} $MultiUser.Privileges != "Admin"
        ${AndIf} $MultiUser.Privileges != "Power"
            MessageBox MB_OK|MB_ICONSTOP "$(^Name) was installed for all users: removing it needs administrator privileges." /SD IDOK
            Quit
        ${EndIf}
        Call un.MultiUser.InstallMode.AllUsers
    ${Else}
        Call un.MultiUser.InstallMode.CurrentUser
    ${EndIf}
FunctionEnd

; Only what the installer put there goes: the settings the program keeps in the registry and the
; game folder stay, and so does a file someone else put in the installation folder (with it).
Section Uninstall
    !insertmacro UninstallFiles
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PROGRAM}.lnk"
    ReadRegDWORD $0 SHCTX "${UNINSTALL_KEY}" DesktopShortcut
    ${If} $0 = 1
        Delete "$DESKTOP\${PROGRAM}.lnk"
    ${EndIf}
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
