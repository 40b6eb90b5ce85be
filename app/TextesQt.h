#pragma once

class QCoreApplication;

// Routes the named texts through Qt's translation lookup, gives the model the
// user's number format, and loads the French catalogue of Qt's own dialogs and
// a translation of the program's texts when one exists for the user's language.
void InstallerTextesQt(QCoreApplication& application);
