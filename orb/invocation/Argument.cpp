#include "orb/invocation/Argument.h"

namespace TAO {

Argument::~Argument() {}

CORBA::Boolean Argument::marshal(TAO_OutputCDR &) { return true; }

CORBA::Boolean Argument::demarshal(TAO_InputCDR &) { return true; }

void Argument::hand_over() {}

}  // namespace TAO
