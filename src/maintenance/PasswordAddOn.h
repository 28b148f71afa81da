#pragma once
#include <QString>

namespace stockora {

class Shell;

// The separately delivered "Forgot Password" add-on: a program file in the program folder that
// is started by name (never loaded into this program). Without it the options that lead to it
// are switched off.
namespace PasswordAddOn {

QString path();
// The file is there and can be read.
bool present();
// Starts it with the desktop (a normal window); false when it is missing or does not start.
bool start(Shell &shell);
// Deletes it from the program folder; false (with the reason) when it stays.
bool remove(QString *error);
// The maker's page that tells where to get the add-on.
QString helpPage();

} // namespace PasswordAddOn
} // namespace stockora
