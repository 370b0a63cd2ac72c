// The processors this process may run on: what a conversion spreads its work over.
#pragma once

namespace wkscat {

// At least 1; the process's affinity where the system has one (taskset, a container's
// share), else the machine's. Asked of the system once.
unsigned UsableCores();

} // namespace wkscat
