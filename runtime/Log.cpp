#include "runtime/Log.h"

#include "runtime/NaturalLog.h"
#include "runtime/RunTimeError.h"

namespace runtime {

double Log(double x)
{
    if (!(x > 0.0))
        throw RunTimeError(RunTimeError::InvalidArgument);
    return naturalLog(x);
}

} // namespace runtime
