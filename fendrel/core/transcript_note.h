// A remark for the record of a batch run: where the scripted back end runs the dialogs, the text
// goes into its transcript as a comment; on screen it goes nowhere.
#pragma once

#include <string>

namespace fendrel {

void NoteForTranscript(const std::string& text);

}  // namespace fendrel
