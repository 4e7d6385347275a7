// Remarks for the transcript of a scripted run; on screen there is nowhere to put them.
#include "fendrel/core/transcript_note.h"

#include "platform/forms/model/backend.h"

namespace fendrel {

void NoteForTranscript(const std::string& text) {
  if (forms::HasBackend()) forms::CurrentBackend().Note(text);
}

}  // namespace fendrel
