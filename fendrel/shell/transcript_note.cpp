// Remarks for the transcript of a scripted run; on screen there is nowhere to put them.
#include "fendrel/shell/transcript_note.h"

#include "platform/forms/scripted/scripted_backend.h"

namespace fendrel {

void NoteForTranscript(const std::string& text) {
  if (!forms::HasBackend()) return;
  if (auto* scripted = dynamic_cast<forms::ScriptedBackend*>(&forms::CurrentBackend()))
    scripted->Note(text);
}

}  // namespace fendrel
