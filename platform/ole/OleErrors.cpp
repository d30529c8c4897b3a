/*
 * Builds the automation exceptions and the texts that go with their result codes. An error made
 * without a message takes the text of its code, so callers can pass an empty string and still
 * report something readable.
 */
#include "ole/OleErrors.h"

namespace ole {

EOleSysError::EOleSysError(HRESULT errorCode, const UnicodeString& message)
    : EOleError(message.empty() ? ResultText(errorCode) : message), FErrorCode(errorCode) {}

// An empty message is filled in by the base class here too; the source stays separate from the
// message text.
EOleException::EOleException(HRESULT errorCode, const UnicodeString& message, const UnicodeString& source)
    : EOleSysError(errorCode, message), FSource(source) {}

UnicodeString ResultText(HRESULT result) {
    switch (result) {
    case S_OK:
        return u"The operation completed successfully";
    case E_FAIL:
        return u"Unspecified error";
    case E_INVALIDARG:
        return u"The parameter is incorrect";
    case DISP_E_UNKNOWNINTERFACE:
        return u"Unknown interface";
    case DISP_E_MEMBERNOTFOUND:
        return u"Member not found";
    case DISP_E_PARAMNOTFOUND:
        return u"Parameter not found";
    case DISP_E_TYPEMISMATCH:
        return u"Type mismatch";
    case DISP_E_UNKNOWNNAME:
        return u"Unknown name";
    case DISP_E_EXCEPTION:
        return u"Exception occurred";
    case DISP_E_OVERFLOW:
        return u"Out of present range";
    case DISP_E_BADINDEX:
        return u"Invalid index";
    case DISP_E_BADPARAMCOUNT:
        return u"Invalid number of parameters";
    case REGDB_E_CLASSNOTREG:
        return u"Class not registered";
    case CO_E_CLASSSTRING:
        return u"Invalid class string";
    default:
        break;
    }
    static const char16_t digits[] = u"0123456789ABCDEF";
    UnicodeString text = u"Error 0x";
    // Eight digits from the highest down, leading zeros kept: 0x80004001 gives "Error 0x80004001".
    for (int shift = 28; shift >= 0; shift -= 4)
        text += digits[(static_cast<uint32_t>(result) >> shift) & 0xF];
    return text;
}

void OleCheck(HRESULT result) {
    // Failure codes have the top bit set and are negative as HRESULT; zero and positive codes pass
    // as success.
    if (result < 0) throw EOleSysError(result, ResultText(result));
}

} // namespace ole
