/*
 * Defines the event loop interface's virtual destructor once, out of line.
 */
#include "orb/invocation/Event_Loop.h"

TAO::Event_Loop::~Event_Loop() = default;
