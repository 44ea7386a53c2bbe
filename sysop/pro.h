// pro.h - the sysop editor's own state and the routines its menus share: the editor owner, the
// game lock, the record editor in use, the work buffer, the custom-definition flags, the events,
// the shared prompts, and each menu's entry.
//
// The entries the rest of the module calls (start-up, hang-up, the game lock's check, the menu
// itself, the events' trigger) are declared in engine/outgoing.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CStructEdit;

// Module-wide state of the editor: one for the whole module, not per channel.
enum GameLockState : int32_t { LockOpen = 0, LockLocking = 1, LockLocked = 2 };
struct ProState {
    int32_t Owner = -1;              // the channel inside the editor, -1 none
    int32_t Lock = LockOpen;
    int32_t LockChannel = -1;        // the channel whose hang-up opens the game, -1 none
    FILE *Manual = nullptr;          // the sysop manual while it is shown
    CStructEdit *Editor = nullptr;   // the record editor a submenu has open
    uint8_t *Work = nullptr;         // the copy of a record or of the configuration being edited
};
extern ProState Pro;
constexpr unsigned ProWorkSize = 1408;   // the largest record an editor copies (a player)
const char *LockStateName(int32_t state);

// The custom-definition flags: set while a table differs from the built-in one.
extern int32_t CustomShipTypes, CustomPlanetClasses, CustomCitadelReqs, CustomStardockCosts;

// The record editor in the current-editor slot: a hang-up of the owner destroys it unsaved.
void SetProEditor(CStructEdit *editor);
void DropProEditor();

// The editors' may-edit callback: 1 while the game is Locked, else message 183 and 0.
int GameLockedForEdit();
int GameLockedForMember(int32_t member);

// Lines typed at the editor's prompts.
bool IsProChannel();                  // the current channel is a host channel
bool LineAnswersNotice();             // the line came right after an injected message
std::string TypedLine();              // the host's input line without leading and trailing blanks
// The message, then a line; the line stays in the host's input. 1 only for "?" with no help
// message; with one, "?" shows it and asks again.
int PromptLine(int msgno, int help);
// The message with extra, min and max; a number min..max, or -1 for X.
long PromptNumberInRange(int msgno, long min, long max, long extra);
// The message with min and max; a number min..max, or -1 for X.
long PromptRecordNumber(int msgno, long min, long max);
// Message 206 with the sector count; a sector 1..Sectors, or -1 for X.
long PromptSectorNumber();

// One submenu: its header once, then its prompt and a key until X; an empty line redraws the
// header; `handle` returns false for a key it does not know (message 142 when `unknownMsg`).
using MenuHandler = bool (*)(char key);
void RunProMenu(int header, int prompt, MenuHandler handle, bool unknownMsg);

// The menus.
void DefinitionsMenu();
void ProEventsMenu();
void EditGameConfig();
void ProToolsMenu();
void ViewProDoc();
void DatabaseEditorMenu();
void ListPlayersInGame();

// The definition files and the events, loaded at start.
void LoadProDefinitions();
void LoadProEvents();
int SaveProEvents();                  // 1 written whole
