// The host's shared database connection (dtmDBGeral): the host's own queries,
// such as the client look-up, run on it. It opens the same database the
// application server uses.
#pragma once

#include <QString>

namespace confcred::shell {

inline constexpr const char* kSharedConnection = "dtmDBGeral";

// Opens the connection for sqlite:PATH (read-only: the host never writes, and
// a missing file must not be created empty under the server's feet) or
// postgresql://USER:PASSWORD@HOST:PORT/DATABASE. Returns an empty text on
// success, else a one-line message.
QString openSharedDatabase(const QString& url);
void closeSharedDatabase();

}  // namespace confcred::shell
