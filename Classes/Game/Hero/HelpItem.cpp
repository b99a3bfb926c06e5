/*
 * Gives worn items a stopAction() that does nothing unless they override it.
 */
#include "Game/Hero/HelpItem.h"

void HelpItem::stopAction() {}
