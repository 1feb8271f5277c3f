; Orvane's installer: every file of the programs' folder in one folder, the
; command store in the machine's data folder (made or checked by storetool
; before any program file is replaced), the registry values the programs
; and the uninstall rely on, the log-on start in the machine's Run key and
; a Start-menu group. What belongs to one user (Sentrix's first options and
; the Send To entry) is made by Sentrix at each user's first start, never
; here, since this installer runs as an administrator. Silent with /S
; (/D=FOLDER chooses the folder; /COMMANDS=FILE imports a command set); its
; uninstaller is silent with /S too, and /REMOVESTORE removes the user's
; commands (kernel.mdb) as well.
;
; Built by CMake (target "installer", which scripts/package runs) with:
;   VERSION    the product's version, e.g. 2.0.0
;   OUTFILE    the installer to write
;   GENERATED  the folder of files.nsh (generate.cmake)
;   BIN_DIR    the programs' folder of the build (storetool.exe is taken
;              from there to check the store before anything is replaced)
;   PLUGINS    the folder of the OrvaneShell plugin
;   ICON       the program icon
;   PICTURE    the welcome and finish pages' picture
Unicode true
ManifestDPIAware true
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!addplugindir /x86-unicode "${PLUGINS}"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "WinMessages.nsh"

!define PRODUCT_KEY "Software\Corvel\Orvane\2.0.0"
!define ARP_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Orvane"
Caption "Orvane ${VERSION} Setup"
UninstallCaption "Orvane ${VERSION} Uninstall"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Orvane"
InstallDirRegKey HKLM "${ARP_KEY}" "InstallLocation"
BrandingText "Orvane ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Orvane"
VIAddVersionKey "CompanyName" "Corvel Software"
VIAddVersionKey "FileDescription" "Orvane ${VERSION} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Corvel Software"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${PICTURE}"
!define MUI_ABORTWARNING
; Modern UI gives each page the caption " ", which NSIS adds to the window
; title: each page sets the title again, without the trailing blank.
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_WELCOME
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_DIRECTORY
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Orvane"
!define MUI_FINISHPAGE_RUN_FUNCTION RunOrvane
!define MUI_FINISHPAGE_SHOWREADME
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Show the help"
!define MUI_FINISHPAGE_SHOWREADME_FUNCTION ShowHelp
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!define MUI_PAGE_CUSTOMFUNCTION_SHOW ShowTitle
!insertmacro MUI_PAGE_FINISH
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ShowTitle
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_CUSTOMFUNCTION_SHOW un.ShowTitle
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var SentrixStopped  ; 1 when the install ended a running Sentrix
Var DataDir         ; the machine's data folder, which holds the store
Var MovedStore      ; 1 when an older install's store was moved into it
Var NewStore        ; 1 when this install made the store
Var CommandSet      ; /COMMANDS=FILE, as a full path
Var InstallLog      ; what the install did to the store, for administrators

!include "${GENERATED}\files.nsh"

Function ShowTitle
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:Orvane ${VERSION} Setup"
FunctionEnd
Function un.ShowTitle
  SendMessage $HWNDPARENT ${WM_SETTEXT} 0 "STR:Orvane ${VERSION} Uninstall"
FunctionEnd

; Ends a running Sentrix the way Remover does, and waits (with a deadline)
; for its process to end, so that none of its files is still in use.
!macro StopSentrixFunction PREFIX
Function ${PREFIX}StopSentrix
  FindWindow $0 "sentrix"
  StrCmp $0 0 done
  StrCpy $SentrixStopped 1
  System::Call 'user32::GetWindowThreadProcessId(p r0, *i .r1)'
  System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r1) p .r2'
  ClearErrors
  SendMessage $0 ${WM_DESTROY} 0 0 $3 /TIMEOUT=10000
  IfErrors close
  StrCmp $2 0 done
  System::Call 'kernel32::WaitForSingleObject(p r2, i 20000)'
close:
  StrCmp $2 0 done
  System::Call 'kernel32::CloseHandle(p r2)'
done:
FunctionEnd
!macroend
!insertmacro StopSentrixFunction ""
!insertmacro StopSentrixFunction "un."

; The data folder: the one the product key names (an earlier install's),
; else Orvane under the machine's program data.
!macro DataFolderFunction PREFIX
Function ${PREFIX}FindDataFolder
  ReadRegStr $DataDir HKLM "${PRODUCT_KEY}" "DataFolder"
  ${If} $DataDir == ""
    SetShellVarContext all
    StrCpy $DataDir "$APPDATA\Orvane"
    SetShellVarContext current
  ${EndIf}
FunctionEnd
!macroend
!insertmacro DataFolderFunction ""
!insertmacro DataFolderFunction "un."

; Starts a program as the signed-in user, through Explorer's desktop
; (OrvaneShell, built with the installer), never with this installer's
; elevated token. $0: "ok" or why not.
!macro StartAsUser FILE FOLDER
  OrvaneShell::Start "${FILE}" "" "${FOLDER}"
  Pop $0
!macroend

Function RunOrvane
  !insertmacro StartAsUser "$INSTDIR\sentrix.exe" "$INSTDIR"
  ${If} $0 != "ok"
    MessageBox MB_OK|MB_ICONINFORMATION "Orvane could not be started for you ($0).$\r$\nStart it from the Start menu: Orvane." /SD IDOK
  ${EndIf}
FunctionEnd

Function ShowHelp
  !insertmacro StartAsUser "$INSTDIR\HELP\INDEX.HTM" "$INSTDIR\HELP"
FunctionEnd

; Runs the checked storetool of $PLUGINSDIR with the arguments given.
; $0: its exit code ("error" when it could not start), $1: what it said.
!macro StoreTool ARGUMENTS
  nsExec::ExecToStack '"$PLUGINSDIR\storetool.exe" ${ARGUMENTS}'
  Pop $0
  Pop $1
!macroend

; A failure before any program file was replaced: the store as it was, the
; Sentrix that was ended running again, a message, exit code 2.
Function StopUnchanged
  ${If} $MovedStore = 1
    Rename "$DataDir\kernel.mdb" "$INSTDIR\kernel.mdb"
    Rename "$DataDir\kernel.mdb-wal" "$INSTDIR\kernel.mdb-wal"
    Rename "$DataDir\kernel.mdb-shm" "$INSTDIR\kernel.mdb-shm"
    RMDir "$DataDir"
  ${EndIf}
  ${If} $SentrixStopped = 1
    !insertmacro StartAsUser "$INSTDIR\sentrix.exe" "$INSTDIR"
  ${EndIf}
  MessageBox MB_OK|MB_ICONSTOP "The command store could not be made ready, so nothing was installed:$\r$\n$\r$\n$R9" /SD IDOK
  SetErrorLevel 2
  Abort "The command store could not be made ready; nothing was installed."
FunctionEnd

; /COMMANDS= names a file relative to the folder setup started in, which
; is the current folder only until the install begins.
Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/COMMANDS=" $CommandSet
  ${If} ${Errors}
    StrCpy $CommandSet ""
  ${ElseIf} $CommandSet != ""
    ; Also for a file that is not there, which storetool then reports.
    System::Call 'kernel32::GetFullPathNameW(w "$CommandSet", i ${NSIS_MAX_STRLEN}, w .R1, p 0) i .R2'
    ${If} $R2 <> 0
      StrCpy $CommandSet $R1
    ${EndIf}
  ${EndIf}
FunctionEnd

; Each line of $1 in the details and in the install log.
Function LogLines
  StrCpy $R5 $1
  ${Do}
    StrCmp $R5 "" done
    StrCpy $R6 0
    StrLen $R7 $R5
    ${Do}
      StrCpy $R8 $R5 1 $R6
      ${If} $R8 == "$\n"
      ${OrIf} $R6 >= $R7
        ${Break}
      ${EndIf}
      IntOp $R6 $R6 + 1
    ${Loop}
    StrCpy $R8 $R5 $R6
    IntOp $R6 $R6 + 1
    StrCpy $R5 $R5 "" $R6
    ; A line end of the console's kind keeps its carriage return out.
    StrCpy $R9 $R8 1 -1
    ${If} $R9 == "$\r"
      StrCpy $R8 $R8 -1
    ${EndIf}
    StrCmp $R8 "" +3
    DetailPrint "$R8"
    StrCpy $InstallLog "$InstallLog$R8$\r$\n"
  ${Loop}
done:
FunctionEnd

; The install log in the data folder, where the store is: what storetool
; said of the store, and what it says of a command set.
Function WriteInstallLog
  ClearErrors
  FileOpen $R4 "$DataDir\install.log" w
  ${IfNot} ${Errors}
    FileWrite $R4 "Orvane ${VERSION} installed into $INSTDIR; the command store is in $DataDir.$\r$\n$InstallLog"
    FileClose $R4
  ${EndIf}
FunctionEnd

; An administrator's command set: the whole set into a new store; into an
; existing one only the commands whose text and shortcut are free, the
; user's own kept. storetool adds its report (one line for each command
; skipped) to the install log. A file that storetool refuses changes
; nothing, stops nothing else of the install, and is reported (exit code 3).
Function ImportCommandSet
  StrCmp $CommandSet "" done
  DetailPrint "Importing the command set $CommandSet (see $DataDir\install.log)"
  ${If} $NewStore = 1
    !insertmacro StoreTool '--store "$DataDir" --report "$DataDir\install.log" import "$CommandSet"'
  ${Else}
    !insertmacro StoreTool '--store "$DataDir" --report "$DataDir\install.log" import "$CommandSet" --merge'
  ${EndIf}
  ${If} $0 != 0
    StrCpy $R9 "The command set $CommandSet was not imported ($DataDir\install.log says why); the rest of Orvane is installed."
    DetailPrint "$R9"
    ClearErrors
    FileOpen $R4 "$DataDir\install.log" a
    ${IfNot} ${Errors}
      FileSeek $R4 0 END
      FileWrite $R4 "$R9$\r$\n"
      FileClose $R4
    ${EndIf}
    MessageBox MB_OK|MB_ICONEXCLAMATION "$R9" /SD IDOK
    SetErrorLevel 3
  ${EndIf}
done:
FunctionEnd

Function .onInstSuccess
  ; A silent install has no finish page: the Sentrix it ended runs again.
  ${If} $SentrixStopped = 1
  ${AndIf} ${Silent}
    !insertmacro StartAsUser "$INSTDIR\sentrix.exe" "$INSTDIR"
  ${EndIf}
FunctionEnd

Section "Orvane" SecMain
  SectionIn RO
  StrCpy $SentrixStopped 0
  StrCpy $MovedStore 0
  StrCpy $NewStore 0
  StrCpy $InstallLog ""
  Call FindDataFolder
  DetailPrint "The command store's folder: $DataDir"
  InitPluginsDir
  File "/oname=$PLUGINSDIR\storetool.exe" "${BIN_DIR}\storetool.exe"

  ; An older install kept its store beside the programs. It is checked
  ; where it is (its key must open it), then moved once into the data
  ; folder with its journal files; a store already there is never
  ; overwritten.
  ${If} ${FileExists} "$INSTDIR\kernel.mdb"
  ${AndIfNot} ${FileExists} "$DataDir\kernel.mdb"
    !insertmacro StoreTool '--store "$INSTDIR" init'
    DetailPrint "$1"
    ${If} $0 != 0
      StrCpy $R9 "$1"
      Call StopUnchanged
    ${EndIf}
    Call StopSentrix
    CreateDirectory "$DataDir"
    ClearErrors
    Rename "$INSTDIR\kernel.mdb" "$DataDir\kernel.mdb"
    ${If} ${Errors}
      StrCpy $R9 "$INSTDIR\kernel.mdb cannot be moved into $DataDir: close Orvane's programs and run the setup again."
      RMDir "$DataDir"
      Call StopUnchanged
    ${EndIf}
    StrCpy $MovedStore 1
    ${If} ${FileExists} "$INSTDIR\kernel.mdb-wal"
      Rename "$INSTDIR\kernel.mdb-wal" "$DataDir\kernel.mdb-wal"
    ${EndIf}
    ${If} ${FileExists} "$INSTDIR\kernel.mdb-shm"
      Rename "$INSTDIR\kernel.mdb-shm" "$DataDir\kernel.mdb-shm"
    ${EndIf}
    DetailPrint "The command store was moved into $DataDir."
  ${EndIf}

  ; The store made (with a new key of this install's own) or checked with
  ; the key setting, before any program file is replaced; its folder is
  ; the one the users of the machine may change.
  ${IfNot} ${FileExists} "$DataDir\kernel.mdb"
    StrCpy $NewStore 1
  ${EndIf}
  !insertmacro StoreTool '--store "$DataDir" init --all-users'
  ${If} $0 != 0
    DetailPrint "$1"
    StrCpy $R9 "$1"
    Call StopUnchanged
  ${EndIf}
  Call LogLines

  Call StopSentrix
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${PRODUCT_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${PRODUCT_KEY}" "ProgramFolder" "$INSTDIR"
  WriteRegStr HKLM "${PRODUCT_KEY}" "DataFolder" "$DataDir"

  WriteRegStr HKLM "${ARP_KEY}" "DisplayName" "Orvane"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${ARP_KEY}" "Publisher" "Corvel Software"
  WriteRegStr HKLM "${ARP_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ARP_KEY}" "DisplayIcon" '"$INSTDIR\sentrix.exe",0'
  WriteRegStr HKLM "${ARP_KEY}" "UninstallString" '"$INSTDIR\remover.exe"'
  WriteRegStr HKLM "${ARP_KEY}" "QuietUninstallString" '"$INSTDIR\remover.exe" /S'
  WriteRegDWORD HKLM "${ARP_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${ARP_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${ARP_KEY}" "EstimatedSize" $0

  ; Every user of the machine gets Sentrix at log-on. An older install's
  ; value in the installing user's own Run key goes.
  WriteRegStr HKLM "${RUN_KEY}" "Orvane" '"$INSTDIR\sentrix.exe" /S'
  ReadRegStr $0 HKCU "${RUN_KEY}" "Orvane"
  ${If} $0 == '"$INSTDIR\sentrix.exe" /S'
    DeleteRegValue HKCU "${RUN_KEY}" "Orvane"
  ${EndIf}

  SetShellVarContext all
  CreateDirectory "$SMPROGRAMS\Orvane"
  CreateShortCut "$SMPROGRAMS\Orvane\Orvane.lnk" "$INSTDIR\sentrix.exe" "" "$INSTDIR\sentrix.exe" 0
  ${If} ${FileExists} "$INSTDIR\promptor.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Prompt.lnk" "$INSTDIR\promptor.exe"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\kernel.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Kernel.lnk" "$INSTDIR\kernel.exe"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\maintenance.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Maintenance.lnk" "$INSTDIR\maintenance.exe"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\prospects.exe"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Prospects.lnk" "$INSTDIR\prospects.exe"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\HELP\INDEX.HTM"
    CreateShortCut "$SMPROGRAMS\Orvane\Orvane Help.lnk" "$INSTDIR\HELP\INDEX.HTM"
  ${EndIf}
  CreateShortCut "$SMPROGRAMS\Orvane\Uninstall Orvane.lnk" "$INSTDIR\remover.exe"
  SetShellVarContext current

  Call WriteInstallLog
  Call ImportCommandSet
SectionEnd

Section "Uninstall"
  Call un.FindDataFolder
  ; The user's commands stay unless asked for: /REMOVESTORE, or Yes to the
  ; question (a silent uninstall answers No). Asked before anything stops.
  StrCpy $R1 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/REMOVESTORE" $R2
  ${IfNot} ${Errors}
    StrCpy $R1 1
  ${ElseIf} ${FileExists} "$DataDir\kernel.mdb"
    MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "Remove your commands too (kernel.mdb)?" /SD IDNO IDNO keep
    StrCpy $R1 1
  keep:
  ${EndIf}
  Call un.StopSentrix

  ; Remover, which started this uninstall, may still be on its way out.
  StrCpy $0 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\remover.exe"
    ${IfNotThen} ${Errors} ${|} ${Break} ${|}
    IntOp $0 $0 + 1
    ${IfThen} $0 >= 40 ${|} ${Break} ${|}
    Sleep 250
  ${Loop}
  ; Only what the installer put there: a file of the user's, and the
  ; folder that holds it, stay. A file still in use goes at the next start.
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  ${If} $R1 = 1
    Delete "$DataDir\kernel.mdb"
    Delete "$DataDir\kernel.mdb-wal"
    Delete "$DataDir\kernel.mdb-shm"
    Delete "$DataDir\kernel.mdb-journal"
    Delete "$DataDir\install.log"
    RMDir "$DataDir"
  ${EndIf}
  RMDir "$INSTDIR"

  SetShellVarContext all
  Delete "$SMPROGRAMS\Orvane\Orvane.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Prompt.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Kernel.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Maintenance.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Prospects.lnk"
  Delete "$SMPROGRAMS\Orvane\Orvane Help.lnk"
  Delete "$SMPROGRAMS\Orvane\Uninstall Orvane.lnk"
  RMDir "$SMPROGRAMS\Orvane"
  SetShellVarContext current
  ; The Send To entry of the user who uninstalls (each user's own was made
  ; by Sentrix; a link whose program has gone does nothing).
  Delete "$SENDTO\Orvane Wizard.lnk"

  ; The Run value only when it is this install's.
  ReadRegStr $0 HKLM "${RUN_KEY}" "Orvane"
  ${If} $0 == '"$INSTDIR\sentrix.exe" /S'
    DeleteRegValue HKLM "${RUN_KEY}" "Orvane"
  ${EndIf}
  DeleteRegKey HKLM "${ARP_KEY}"
  ; A kept store needs its key setting and its folder's name; with the
  ; store the whole key goes.
  DeleteRegValue HKLM "${PRODUCT_KEY}" "UninstallString"
  DeleteRegValue HKLM "${PRODUCT_KEY}" "ProgramFolder"
  ${If} $R1 = 1
    DeleteRegKey HKLM "${PRODUCT_KEY}"
  ${Else}
    DeleteRegKey /ifempty HKLM "${PRODUCT_KEY}"
  ${EndIf}
  DeleteRegKey /ifempty HKLM "Software\Corvel\Orvane"
  DeleteRegKey /ifempty HKLM "Software\Corvel"
SectionEnd
