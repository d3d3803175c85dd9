#include "CaseWriter.h"

std::unique_ptr<TCaseWriter> CaseWriter(
    TOutputFormat format, const TCaseSettings& settings, const std::vector<const char*>& inputColumns)
{
    switch (format) {
    case TOutputFormat::Json:
        return JsonCaseWriter(settings);
    case TOutputFormat::Csv:
        return CsvCaseWriter(settings, inputColumns);
    case TOutputFormat::Text:
        break;
    }
    return TextCaseWriter(settings);
}
