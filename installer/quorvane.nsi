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
;
; The folders keep the rights Windows gives them. A folder that holds
; programs an administrator runs (update asks for elevation) must not be
; writable by every user, or anyone could leave a DLL there for it to load;
; the programs that run as the user keep their files in the user's
; VirtualStore copy of their folder instead, as the 32-bit modules do.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Each program folder carries its own copy of the Qt libraries: a dictionary
; larger than one copy lets the solid block store them once.
SetCompressorDictSize 64

!include "LogicLib.nsh"
!include "MUI2.nsh"

!define PRODUCT "Quorvane support programs"
!define START_MENU "$SMPROGRAMS\Quorvane"
!define UNINSTALLER "quorvane-support-uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvane support programs"
; Where timekeep registers itself to start at logon, for the user who asked.
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Quorvane timekeep"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
; The suite's modules are 32-bit programs, so the suite lives in the 32-bit
; program folder; the directory page lets the user point at another one.
; An upgrade offers the folder of the installation before (.onInit).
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

; The suite is 32-bit: what it and this installer keep in HKEY_LOCAL_MACHINE
; lies in the registry the 32-bit programs see.
;
; InstallDirRegKey reads the native registry of a 64-bit installer and
; knows no other, so the folder of the installation before is read here:
; unless /D= names one, the installer offers it again. By now $CMDLINE has
; lost /D= (and $INSTDIR holds it or the default alike), so the process's
; own command line is asked.
Function .onInit
    SetRegView 32
    System::Call 'kernel32::GetCommandLineW() t .r0'
    StrLen $1 $0
    StrCpy $2 0
    ${DoWhile} $2 < $1
        StrCpy $3 $0 4 $2
        ${If} $3 S== " /D="
            Return
        ${EndIf}
        IntOp $2 $2 + 1
    ${Loop}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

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

Function un.onInit
    SetRegView 32
FunctionEnd

; Removes the user's logon start of timekeep when it starts the timekeep.exe
; this uninstaller removes; one that starts another copy stays. The value is
; the program's path in quotes, perhaps followed by " -min".
Function un.RemoveLogonStart
    ReadRegStr $0 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $0 == ""
        Return
    ${EndIf}
    StrCpy $1 $0 1
    ${If} $1 == '"'
        ; The path ends at the next quote.
        StrLen $2 $0
        StrCpy $3 1
        ${DoWhile} $3 < $2
            StrCpy $1 $0 1 $3
            ${If} $1 == '"'
                ${Break}
            ${EndIf}
            IntOp $3 $3 + 1
        ${Loop}
        IntOp $3 $3 - 1
        StrCpy $1 $0 $3 1
    ${Else}
        StrCpy $1 $0 "" -5
        ${If} $1 == " -min"
            StrCpy $1 $0 -5
        ${Else}
            StrCpy $1 $0
        ${EndIf}
    ${EndIf}
    ; Paths compare without regard to case, and a short (8.3) spelling of
    ; the same file counts as the same.
    StrCpy $2 "$INSTDIR\timekeep\timekeep.exe"
    ${IfNot} $1 == $2
        GetFullPathName /SHORT $3 $1
        GetFullPathName /SHORT $4 $2
        ${If} $3 == ""
        ${OrIf} $3 != $4
            Return
        ${EndIf}
    ${EndIf}
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
FunctionEnd

Section "Uninstall"
    SetShellVarContext all
    ; Before timekeep.exe goes, while its short name can still be asked for.
    Call un.RemoveLogonStart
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
