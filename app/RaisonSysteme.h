#pragma once
#include <QString>

// Why the system refused a file, worded in French as the rest of the program
// for the reasons an opening or a reading can meet; any other keeps its
// number. The system's own text would follow the system's language, English
// where no French catalogue is installed, in the middle of a French message.
QString RaisonSysteme(int erreur);
