#include "presentation/CharacterSetup.h"
