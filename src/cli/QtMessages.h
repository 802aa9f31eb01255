#pragma once

#include <string>

namespace cotalys {

// Qt's own warnings during a command ("QStandardPaths: XDG_RUNTIME_DIR not set...", a font
// missing): a run from cron that succeeds mails nothing, a run that fails shows them after its
// own messages, where they may explain it.

// From now on, holds Qt's messages back instead of writing them to the error stream; a fatal
// message is still written at once, with those held before it.
void HoldQtMessages();
// The messages held so far, one a line, and forgets them.
std::string TakeHeldQtMessages();

}  // namespace cotalys
