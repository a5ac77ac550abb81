#pragma once

// Where Windows looks for the DLLs a program loads after its start. By
// default the current folder is among the places, so a DLL of a system's
// name left there (a download folder, a share) would be loaded in the
// system's stead, with the program's rights. Each program narrows the
// search at its start to the system folder and its own folder; elsewhere
// this does nothing.
namespace quorvane::platform {

// Call first in main, before anything loads a DLL. False when the system
// refused (the program goes on with the system's default).
bool RestrictDllSearch();

}  // namespace quorvane::platform
