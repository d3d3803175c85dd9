#pragma once
// The formats a case or a search is written in.

enum class TOutputFormat { Text, Json, Csv };
