// The mould command (menu command 1): the paths and pictures it uses, the type chooser's layout,
// and the chain of modal dialogs it opens. Also KeepOnTop, which every dialog's Activate calls.
#pragma once

#include "fendrel/core/command_state.h"
#include "platform/forms/model/form.h"

namespace fendrel {

// Catalogue path and size table, the picture paths, LayoutChooser, then the chooser shown modally;
// returns when the whole dialog chain has closed.
void RunMouldCommand(CommandState& s);

// CatalogueDbPath, MouldTable, MouldTypePictures and PlatePictures.
void SetCommandPaths(CommandState& s);

// Positions, pictures and captions of FrmChoice.
void LayoutChooser(CommandState& s);

// Makes the form the top-most window.
bool KeepOnTop(forms::Form& form);

}  // namespace fendrel
