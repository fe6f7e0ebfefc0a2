#pragma once
#include <optional>
#include <string>

class QWidget;

// The open chooser of the flows that read a run (replay and the exports): it
// opens in the run folder, or in the program's "Demo" folder (made when
// missing) while no run was ever chosen, and proposes the current run file
// when it exists. Gives the chosen path, or nothing when the operator
// cancelled. `filter` is in the Windows form, as each flow words it.
std::optional<std::string> ChooseRunToRead(const std::string& filter, QWidget* owner);
