// What the URL check and the FTP transfer share: signing the transfer
// control on and closing its connection.
//
// Private to vornsub.
#pragma once

#include <cstdint>
#include <string>

#include "vorn/automation/host.h"

#pragma GCC visibility push(hidden)

namespace vorn::net {

// RequestTimeout, UserName and Password; errors reach the caller.
void setLogin(const HostObject& inet, const std::u16string& id, const std::u16string& pw, int32_t tout);
// Execute "CLOSE", Execute "QUIT", Cancel, each with its errors ignored.
void closeTransfer(const HostObject& inet, const std::u16string& url);

}  // namespace vorn::net

#pragma GCC visibility pop
