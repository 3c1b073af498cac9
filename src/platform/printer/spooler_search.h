#pragma once

namespace temperix {

// Where libcups would connect, looked at before it is loaded: the library
// brings some thirty others with it (TLS, Kerberos, D-Bus and more), most
// of a PDF print's time and memory where no spooler runs.
struct SpoolerSearch {
  const char* server = nullptr;                // CUPS_SERVER: a host, or a socket's path; empty for the default
  const char* config_directory = "/etc/cups";  // CUPS_SERVERROOT, whose client.conf is read first
  const char* home = nullptr;                  // whose .cups/client.conf is read after it
  const char* default_socket = "/run/cups/cups.sock";
  const char* ipp_port = nullptr;              // IPP_PORT, for localhost
};

enum class SpoolerReach {
  Nothing,    // nothing answers: the spooler is skipped without the library
  Socket,     // a local socket took a connection
  Loopback,   // no default socket, and localhost's port took one
  Network,    // a host is named: only the library can tell
};

// Which server libcups would pick from `search` (the variable, then the
// user's client.conf, then the system's, then the default socket if it is
// there, else localhost) and whether a connection to it is taken. Nothing
// waits more than a fraction of a second.
[[nodiscard]] SpoolerReach reach_spooler(const SpoolerSearch& search);

// The same for this process's environment, as libcups reads it; `server`,
// when not empty, stands in for CUPS_SERVER.
[[nodiscard]] SpoolerReach reach_spooler_of_environment(const char* server);

}  // namespace temperix
