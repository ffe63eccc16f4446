#include "printing/PrintRichText.h"
