// Compiled with the developer-log switch, to show the calls then exist and still write nothing.
#define ALL_LOG
#include "CoreSystem/Logger/MLog.h"

int CallMLogWithAllLog(int& evaluated) {
    MLOG(Log(++evaluated));
    MLOG(LogWarning(++evaluated));
    MLOG(LogError(++evaluated));
    MLOG(LogFormat("{0}", ++evaluated));
    MLOG(LogErrorFormat("{0} %n", ++evaluated));
    return evaluated;
}
