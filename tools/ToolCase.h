#pragma once
// What the tool adds to a case of the pipeline: its exit code, and the reading of the tooth
// numbers from an option or a column.

#include <cstdint>
#include <optional>

#include <QString>

#include "CasePipeline.h"
#include "ToolStreams.h"

// The exit code of a case that ended so: ExitOk, ExitRefused or ExitFault, by TCaseStatus.
inline constexpr int CaseExitCodes[] = { ExitOk, ExitRefused, ExitFault };
constexpr int ExitCodeOf(TCaseStatus status) { return CaseExitCodes[int(status)]; }
static_assert(ExitCodeOf(TCaseStatus::Done) == 0 && ExitCodeOf(TCaseStatus::Refused) == 1
    && ExitCodeOf(TCaseStatus::Fault) == 2);

// The reason a tooth number `name` (an option or a column) is refused.
QString NotWholeNumber(const QString& name, const QString& text);
