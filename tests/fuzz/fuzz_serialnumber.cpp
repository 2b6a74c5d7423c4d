#include "fuzzcheck.h"
#include "serialnumber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUpperHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray id(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArray> serial = serialNumberFromId(id);

    // An ID is valid exactly when it is 1 to 254 hexadecimal digits of which
    // at most eight follow the leading zeros.
    QByteArray significant = id;
    while (significant.startsWith('0'))
        significant.remove(0, 1);
    const bool valid = !id.isEmpty() && id.size() <= 254 && std::all_of(id.begin(), id.end(), isHexDigit)
                       && significant.size() <= 8;
    FUZZ_CHECK(serial.has_value() == valid);

    // Letter case of the ID changes nothing, as IDs that differ only in case
    // are the same device.
    FUZZ_CHECK(serialNumberFromId(id.toLower()) == serial);
    FUZZ_CHECK(serialNumberFromId(id.toUpper()) == serial);
    if (!serial)
        return 0;

    FUZZ_CHECK(serial->size() == 7 || serial->size() == 8);
    FUZZ_CHECK(std::all_of(serial->begin(), serial->end(), isUpperHexDigit));
    // Seven digits unless the sum needs eight: no zero fill beyond seven.
    if (serial->size() == 8)
        FUZZ_CHECK(!serial->startsWith('0'));

    bool ok = false;
    const quint32 value = significant.isEmpty() ? 0 : significant.toUInt(&ok, 16);
    FUZZ_CHECK(significant.isEmpty() || ok);
    FUZZ_CHECK(serial->toUInt(&ok, 16) == quint32(value + 0x1000000u));
    FUZZ_CHECK(ok);
    return 0;
}
