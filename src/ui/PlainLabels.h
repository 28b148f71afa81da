#pragma once

namespace stockora {

// Every label of the program shows its text as it is: an item named "<b>x</b>" shows those
// characters, not a bold x. A label left to guess (Qt's AutoText) is made plain text when it is
// first shown; the few captions that are markup on purpose say Qt::RichText themselves.
// Installed once per application; later calls do nothing.
void usePlainTextLabels();

} // namespace stockora
