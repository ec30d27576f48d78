#include "FrontEndSupport.h"
