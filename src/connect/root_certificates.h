// Where the module's root certificates live and keeping their database built: the text list
// "ofxroots.ini" and the certificate files it names are installed in the module's share
// folder, and "ofxroots.crt" is built beside them when it is missing or older than the list.
#pragma once

#include <string>

// The installation's folder of the root certificates, with its trailing '/'.
std::string RootCertFolder();
// The name of a file of that folder as the session adapter's certificate path takes it
// (relative to the host's start-up folder).
extern const char* const kRootCertFileName;

// Builds the certificate file from the list when it is missing or older than the list;
// false (and a log line) when there is no usable file afterwards.
bool EnsureRootCertFile();
// The hidden rebuild of the contact buttons (Ctrl held): the certificate file built from the
// list when it is missing; an existing one is left as it is.
void RebuildMissingRootCertFile();
// The certificate file cannot be read: it is removed so that the next session builds it again
// from the list (only when the list is there).
void DiscardRootCertFile();
