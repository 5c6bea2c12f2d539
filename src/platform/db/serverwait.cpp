#include "platform/db/serverwait.h"

namespace platform::db {
namespace {

ServerWaitHook& hook()
{
    static ServerWaitHook h;
    return h;
}

std::chrono::milliseconds& bound()
{
    static std::chrono::milliseconds b = DefaultServerWaitBound;
    return b;
}

} // namespace

void setServerWaitHook(ServerWaitHook h)
{
    hook() = std::move(h);
}

void setServerWaitBound(std::chrono::milliseconds b)
{
    bound() = b;
}

std::chrono::milliseconds serverWaitBound()
{
    return bound();
}

namespace detail {

ServerWaitScope::~ServerWaitScope()
{
    if (told_ && hook())
        hook()(false);
}

void ServerWaitScope::retrying()
{
    told_ = true;
    if (hook())
        hook()(true);
}

} // namespace detail
} // namespace platform::db
