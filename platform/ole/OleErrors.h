// Errors of the automation layer. Every failure of a late-bound call reaches the caller as an
// EOleError: EOleSysError carries the call's result code, EOleException is an error that the
// automation object itself raised (its own code and message). Variant conversions raise
// EVariantError; inside a call they come back to the caller as a type mismatch.
#pragma once

#include "rtl/System.h"

#include <cstdint>

namespace ole {

using rtl::UnicodeString;

// Result codes as the platform's automation returns them.
using HRESULT = int32_t;
constexpr HRESULT MakeResult(uint32_t code) {
    return static_cast<HRESULT>(code);
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = MakeResult(0x80004005u);
constexpr HRESULT E_INVALIDARG = MakeResult(0x80070057u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeResult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeResult(0x80020003u);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeResult(0x80020004u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeResult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeResult(0x80020006u);
constexpr HRESULT DISP_E_EXCEPTION = MakeResult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = MakeResult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MakeResult(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeResult(0x8002000Eu);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeResult(0x80040154u);
constexpr HRESULT CO_E_CLASSSTRING = MakeResult(0x800401F3u);

class EOleError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

class EOleSysError : public EOleError {
public:
    EOleSysError(HRESULT errorCode, const UnicodeString& message);
    HRESULT ErrorCode() const { return FErrorCode; }

private:
    HRESULT FErrorCode;
};

// An error raised by the automation object: its code, its message and the object that raised it.
class EOleException : public EOleSysError {
public:
    EOleException(HRESULT errorCode, const UnicodeString& message, const UnicodeString& source = {});
    const UnicodeString& Source() const { return FSource; }

private:
    UnicodeString FSource;
};

class EVariantError : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};
KESP_RTL_EXCEPTION(EVariantTypeCastError, EVariantError); // "Could not convert variant of type ..."
KESP_RTL_EXCEPTION(EVariantOverflowError, EVariantError); // a number that the target type cannot hold
KESP_RTL_EXCEPTION(EVariantBadIndexError, EVariantError); // array index out of bounds
KESP_RTL_EXCEPTION(EVariantNotAnArrayError, EVariantError);
KESP_RTL_EXCEPTION(EVariantInvalidOpError, EVariantError); // a call on a variant that holds no object

// Raises EOleSysError for a failing result code, with the platform's text for the common ones.
void OleCheck(HRESULT result);
UnicodeString ResultText(HRESULT result);

} // namespace ole
