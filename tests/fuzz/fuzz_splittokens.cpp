#include "deviceprotocol.h"
#include "fuzzcheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool isSeparator(char c)
{
    return c == ' ' || c == '\r' || c == '\n';
}

bool onlySeparators(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), isSeparator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray payload(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype zero = payload.indexOf('\0');
    const QByteArray text = zero < 0 ? payload : payload.left(zero);
    const bool quoted = text.contains('\'') || text.contains('"');

    const QByteArrayList tokens = DeviceProtocol::splitTokens(payload);

    // The tokens cover the text before the first zero byte in order, and
    // what lies between them is separators only: no byte is lost or added.
    qsizetype from = 0;
    for (const QByteArray &token : tokens) {
        FUZZ_CHECK(!token.isEmpty());
        const qsizetype at = text.indexOf(token, from);
        FUZZ_CHECK(at >= 0);
        FUZZ_CHECK(onlySeparators(QByteArrayView(text).sliced(from, at - from)));
        from = at + token.size();
        // Only a quoted run can hold a separator.
        if (!token.contains('\'') && !token.contains('"'))
            FUZZ_CHECK(std::none_of(token.begin(), token.end(), isSeparator));
    }
    FUZZ_CHECK(onlySeparators(QByteArrayView(text).sliced(from)));

    if (!quoted) {
        // Without quotes the rules are a plain split: which separator stands
        // where does not matter, and joining with spaces splits back the same.
        QByteArray respaced = text;
        std::replace_if(respaced.begin(), respaced.end(), isSeparator, '\n');
        FUZZ_CHECK(DeviceProtocol::splitTokens(respaced) == tokens);
        FUZZ_CHECK(DeviceProtocol::splitTokens(tokens.join(' ')) == tokens);
    }
    return 0;
}
