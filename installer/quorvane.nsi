; Installer of the suite's support programs: timekeep, update and dustbane,
; each in its own folder under the suite folder, as the suite lays them out.
;
; Made by scripts/windows-installer, which passes on the command line:
;   VERSION        the project's version (x.y.z)
;   OUTFILE        the installer to write
;   INSTALL_LIST   an include with the SetOutPath/File lines of every file
;   REMOVE_LIST    an include with the Delete/RMDir lines for the same files
;
; The uninstaller removes exactly what the installer wrote, file by file, and
; then only the folders that became empty: the programs keep the user's
; rules, logs, reports and settings in their own folders, and the suite
; folder holds the suite's modules.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Each program folder carries its own copy of the Qt libraries: a dictionary
; larger than one copy lets the solid block store them once.
SetCompressorDictSize 64

!include "MUI2.nsh"

!define PRODUCT "Quorvane support programs"
!define START_MENU "$SMPROGRAMS\Quorvane"
!define UNINSTALLER "quorvane-support-uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane support programs"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The suite's modules are 32-bit programs, so the suite lives in the 32-bit
; program folder; the directory page lets the user point at another one.
InstallDir "$PROGRAMFILES32\Quorvane"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" ""

!define MUI_ABORTWARNING
!define MUI_DIRECTORYPAGE_TEXT_TOP "$(DirectoryText)"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "Russian"

LangString DirectoryText ${LANG_ENGLISH} "Choose the Quorvane suite folder, the one that holds the folders of the suite's modules. The scheduler, the database updater and the files cleaner go into folders of their own inside it ($\"timekeep$\", $\"update$\" and $\"dustbane$\")."
LangString DirectoryText ${LANG_RUSSIAN} "Выберите папку пакета Quorvane, в которой лежат папки его модулей. Планировщик, программа обновления базы и очистка файлов будут установлены в свои папки внутри неё ($\"timekeep$\", $\"update$\" и $\"dustbane$\")."

Section "Install"
    SetShellVarContext all
    !include "${INSTALL_LIST}"

    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"

    ; A shortcut starts its program in the folder that is current when it is
    ; made: update and dustbane take their start folder as their own.
    CreateDirectory "${START_MENU}"
    SetOutPath "$INSTDIR\timekeep"
    CreateShortCut "${START_MENU}\Quorvane Scheduler.lnk" "$INSTDIR\timekeep\timekeep.exe"
    SetOutPath "$INSTDIR\update"
    CreateShortCut "${START_MENU}\Quorvane Database Update.lnk" "$INSTDIR\update\update.exe"
    SetOutPath "$INSTDIR\dustbane"
    CreateShortCut "${START_MENU}\Quorvane Files Cleaner.lnk" "$INSTDIR\dustbane\dustbane.exe"
    SetOutPath "$INSTDIR"
    CreateShortCut "${START_MENU}\Uninstall Quorvane support programs.lnk" \
        "$INSTDIR\${UNINSTALLER}"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" "$\"$INSTDIR\${UNINSTALLER}$\""
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" "$\"$INSTDIR\${UNINSTALLER}$\" /S"
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext all
    Delete "${START_MENU}\Quorvane Scheduler.lnk"
    Delete "${START_MENU}\Quorvane Database Update.lnk"
    Delete "${START_MENU}\Quorvane Files Cleaner.lnk"
    Delete "${START_MENU}\Uninstall Quorvane support programs.lnk"
    ; The suite's own shortcuts may share the folder.
    RMDir "${START_MENU}"

    !include "${REMOVE_LIST}"
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when nothing else is left in it.
    RMDir "$INSTDIR"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
