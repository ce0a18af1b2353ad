/*
 * Asks Linux, in the forked child before exec, to SIGKILL it when its parent dies.
 */
#include "tests/support/ChildProcess.h"

#include <QProcess>
#include <csignal>
#include <sys/prctl.h>

namespace testsupport {

void endWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

}
