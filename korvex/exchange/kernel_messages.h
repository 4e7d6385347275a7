// The kernel's default messenger prints the translators' banners and statistics on standard
// output, where the commands print their own results; the exchange writers silence it.
#pragma once

namespace korvex {

// Quiets the translators' banners on the kernel's default messenger (once per process).
void QuietKernelMessages();

}  // namespace korvex
