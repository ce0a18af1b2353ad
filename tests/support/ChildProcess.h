#pragma once

class QProcess;

namespace testsupport {

// The helper process (a test server) is killed when the test process dies, even when it dies
// without running its destructors (an abort from a sanitizer, a crash): no orphan keeps a port or
// CTest's output pipe open.
void endWithTheTest(QProcess& process);

}
