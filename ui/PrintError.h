#pragma once
// The error of a print job: the printer, the CUPS server or the library refused it; its text is
// the message the user reads.

#include <stdexcept>

class TPrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
