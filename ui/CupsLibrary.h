#pragma once
// The CUPS client library, loaded when the first job is submitted: linked, it and the twenty
// libraries it brings (Kerberos, GnuTLS, Avahi, D-Bus) cost a quarter of the time from exec to
// main, at every start, for a printer most sessions never use.

#include <cups/cups.h>

struct TCupsApi {
    decltype(&::cupsLastErrorString) lastErrorString;
    decltype(&::cupsLastError) lastError;
    decltype(&::ippErrorString) ippErrorString;
    decltype(&::httpConnect2) httpConnect2;
    decltype(&::httpClose) httpClose;
    decltype(&::cupsServer) server;
    decltype(&::ippPort) ippPort;
    decltype(&::cupsEncryption) encryption;
    decltype(&::cupsAddOption) addOption;
    decltype(&::cupsFreeOptions) freeOptions;
    decltype(&::cupsGetNamedDest) getNamedDest;
    decltype(&::cupsFreeDests) freeDests;
    decltype(&::cupsCreateJob) createJob;
    decltype(&::cupsStartDocument) startDocument;
    decltype(&::cupsWriteRequestData) writeRequestData;
    decltype(&::cupsFinishDocument) finishDocument;
    decltype(&::cupsCancelJob2) cancelJob2;
};

// The library's functions, loaded once and kept to the end of the process. Throws TPrintError
// when the library or one of its functions cannot be loaded.
const TCupsApi& Cups();
