/*
 * Keeps a number apart from its display: FValue holds it in the base unit, while the text shows
 * FValue * FKoef. Setters write the text through Rewrite, whose StopCheck flag keeps Change from
 * reading it back as typing. Typed characters are filtered by KeyPress, then Change parses the
 * text, clamps the number and stores it. Losing the focus settles the field, either on the typed
 * number or on the value it had on entry.
 */
#include "ui/KespNumericEdit.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "win/FileUtils.h"

#include <cmath>

using rtl::UnicodeString;

TKespNumericEdit::TKespNumericEdit(vcl::TComponent* AOwner) : vcl::TEdit(AOwner) {
    try {
        // Setting the text can call Change, which needs the factor and the range that get their
        // values only below.
        StopCheck = true;
        SetText(u"0");
        StopCheck = false;
        SetWidth(120);
        SetHeight(20);
        FDecimal = 2;
        FKoef = 1.0;
        FMinKoef = 0.001;
        FMaxKoef = 1000.0;
        // Equal bounds mean no limit, so a new field accepts any number until a range is set.
        FMinValue = 0;
        FMaxValue = 0;
        FValue = 0;
        FEnableConvert = false;
    } catch (...) {
        StopCheck = false;
        WriteLog(u"Crash TKespNumericEdit.Create in " + (AOwner ? AOwner->ClassName() : UnicodeString()));
    }
}

TKespNumericEdit::~TKespNumericEdit() = default;

void TKespNumericEdit::Log(const char16_t* message) {
    WriteLog(UnicodeString(message) + ClassName());
}

UnicodeString TKespNumericEdit::DisplayText(double x) const {
    if (FValueType == vtFloat) return rtl::FloatToStrFixed(x, FDecimal);
    return rtl::IntToStr(rtl::Round(x));
}

void TKespNumericEdit::Rewrite(double shown) {
    StopCheck = true;
    try {
        SetText(DisplayText(shown));
    } catch (...) {
        // The flag must also fall when SetText throws; left set, it would make Change ignore all
        // later typing.
        StopCheck = false;
        throw;
    }
    StopCheck = false;
}

void TKespNumericEdit::SetDecmail(uint8_t value) {
    if (value != FDecimal) FDecimal = value;
}

void TKespNumericEdit::SetValueType(TKespValueType value) {
    if (value != FValueType) FValueType = value;
}

// Changes the factor and not the value: 25.4 shows as 1.00 in inches and 0.03 in metres with two
// decimals. A unit not listed keeps the current factor, and a field without FEnableConvert is left
// alone.
void TKespNumericEdit::SetConvertType(TKespConvertType value) {
    try {
        if (!FEnableConvert) return;
        FConvertTo = value;
        switch (value) {
        case ctMM:
        case ctMM2:
            FKoef = 1;
            break;
        case ctM:
            FKoef = 0.001;
            break;
        case ctInch:
            FKoef = 0.03937007874015748;
            break;
        default:
            break;
        }
        SetKoef(FKoef);
    } catch (...) {
        Log(u"Crash TKespNumericEdit.SetConvertType in  ");
    }
}

void TKespNumericEdit::SetMinValue(double value) {
    FMinValue = value;
}
void TKespNumericEdit::SetMaxValue(double value) {
    FMaxValue = value;
}
void TKespNumericEdit::SetMinKoef(double value) {
    FMinKoef = value;
}
void TKespNumericEdit::SetMaxKoef(double value) {
    FMaxKoef = value;
}

void TKespNumericEdit::SetValue(double value) {
    try {
        FValue = CheckValue(value);
        // A value set by code while the field has the focus also becomes the one a refused text
        // falls back to.
        FEnterValue = FValue;
        Rewrite(CheckValue(value) * FKoef);
    } catch (...) {
        Log(u"Crash TKespNumericEdit.SetValue  in  ");
    }
}

void TKespNumericEdit::SetKoef(double value) {
    try {
        FKoef = CheckKValue(value);
        // Only the text is rewritten, from the unrounded FValue, so switching units back and forth
        // adds no rounding error by itself.
        Rewrite(CheckValue(FValue) * FKoef);
    } catch (...) {
        Log(u"Crash TKespNumericEdit.SetKoef  in  ");
    }
}

// The bounds are in the base unit, not the displayed one. With a range of 0 to 10000, 12000
// becomes 10000.
double TKespNumericEdit::CheckValue(double x) {
    if (FMaxValue == FMinValue) return x;
    if (x < FMinValue) return FMinValue;
    if (x > FMaxValue) return FMaxValue;
    return x;
}

double TKespNumericEdit::CheckKValue(double x) {
    if (FMaxKoef == FMinKoef) return x;
    // The default lower limit of 0.001 keeps the factor above zero, which matters because Change
    // and WMKillFocus divide by it.
    if (x < FMinKoef) return FMinKoef;
    if (x > FMaxKoef) return FMaxKoef;
    return x;
}

// Checks only the form: a leading minus, digits and, in a float field, one separator. An empty
// text or a lone minus is no number yet, so Change leaves the value alone while the user is still
// typing.
bool TKespNumericEdit::IsNumText(const UnicodeString& text) {
    try {
        const char16_t sep = rtl::FormatSettings.DecimalSeparator;
        if (text.empty() || text == u"-") return false;
        int separators = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char16_t c = text[i];
            if (c >= u'0' && c <= u'9') continue;
            if (c == u'-') {
                if (i != 0) return false;
                continue;
            }
            if (FValueType == vtFloat && c == sep) {
                if (++separators > 1) return false;
                continue;
            }
            return false;
        }
        return true;
    } catch (...) {
        Log(u"Crash TKespNumericEdit.IsNumText  in  ");
        return false;
    }
}

bool TKespNumericEdit::IsValidChar(char16_t key) {
    const char16_t sep = rtl::FormatSettings.DecimalSeparator;
    // A full stop or a comma goes into the text whatever the locale's separator is: dropped, it
    // would turn "6,5" into 65 without a word; in the text, a number written with the wrong
    // separator (or with a fraction in a whole-number field) is refused as no number.
    bool ok = (key >= u'0' && key <= u'9') || key == u'-' || key == sep || key == u'.' || key == u',' ||
              (key < 32 && key != 13);
    try {
        UnicodeString text = Text();
        bool valid = ok;
        // A second separator is accepted only when the whole text is selected and the key will
        // replace it.
        if (valid && FValueType == vtFloat && key == sep && text.find(sep) != UnicodeString::npos)
            valid = SelStart() == 0 && SelLength() == static_cast<int32_t>(text.size());
        if (valid && key == u'-' && text.find(u'-') != UnicodeString::npos) valid = false;
        // A read-only field still takes control keys such as Ctrl+C, but not Backspace.
        if (ReadOnly() && !(key < 32 && key != 8)) valid = false;
        return valid;
    } catch (...) {
        Log(u"Crash TKespNumericEdit.IsValidChar  in  ");
        return ok;
    }
}

void TKespNumericEdit::KeyPress(char16_t& key) {
    try {
        // A zero key is how VCL marks a keystroke as swallowed, so it has to be set before the
        // inherited handler runs.
        if (!IsValidChar(key)) key = 0;
    } catch (...) {
        Log(u"Crash TKespNumericEdit.KeyPress  in  ");
    }
    vcl::TEdit::KeyPress(key);
}

void TKespNumericEdit::Change() {
    // The SetText below calls Change again; that inner call ends here, and the outer one goes on
    // to notify once.
    if (FromEdit) return;
    if (!StopCheck) {
        try {
            UnicodeString text = Text();
            if (IsNumText(text)) {
                // Dividing by the factor turns the typed number back into the base unit.
                double v = FValueType == vtFloat
                               ? rtl::StrToFloat(text) / FKoef
                               : static_cast<double>(rtl::Round(rtl::StrToInt(text) / FKoef));
                double c = CheckValue(v);
                // The value is clamped at once even if the text stays. With a range of 10 to 100,
                // a typed 5 remains visible while FValue is already 10; a typed 500 is replaced by
                // 100.
                if (c != FValue) FValue = c;
                // A number beyond the range away from zero, or of the sign the range excludes, is
                // replaced at once; one still too small in size stays for more digits.
                bool replace = (c < 0 && v < 0) ? v < c : v > c;
                if ((FMinValue > 0 && v < 0) || (FMaxValue < 0 && v > 0)) replace = true;
                if (replace) {
                    FromEdit = true;
                    try {
                        SetText(DisplayText(c * FKoef));
                    } catch (...) {
                        FromEdit = false;
                        throw;
                    }
                    FromEdit = false;
                }
            }
        } catch (...) {
            Log(u"Crash TKespNumericEdit.Change  in  ");
        }
    }
    vcl::TEdit::Change();
}

// IsNumText lets through a lone separator or more digits than an integer holds, so the conversion
// itself is tried as well.
bool TKespNumericEdit::IsNumber(const UnicodeString& text) {
    if (!IsNumText(text)) return false;
    double d = 0;
    int32_t i = 0;
    return FValueType == vtFloat ? rtl::TryStrToFloat(text, d) : rtl::TryStrToInt(text, i);
}

void TKespNumericEdit::DoEnter() {
    FEnterValue = FValue;
    vcl::TEdit::DoEnter();
}

void TKespNumericEdit::WMKillFocus() {
    try {
        vcl::TEdit::WMKillFocus();
        // A text that is no number is refused: the field shows again the value it had when the
        // focus came, not what a part of the typing left in it.
        if (!IsNumber(Text())) FValue = FEnterValue;
        Rewrite(FValue * FKoef);
        if (FValueType == vtFloat) {
            // Reads the rounded text back so that value and display agree: with two decimals,
            // 1.239 becomes 1.24. OnChange is called again because the value has changed since the
            // text was written.
            double t = rtl::StrToFloat(Text());
            if (FValue * FKoef != t) {
                FValue = t / FKoef;
                if (OnChange) OnChange(this);
            }
        }
        FEnterValue = FValue;
    } catch (...) {
        Log(u"Crash TKespNumericEdit.WMKILLFOCUS in  ");
    }
}

// Appends one line with date and time. Exceptions are swallowed, since the function is called from
// catch blocks and must not raise a new error there.
void WriteLog(const UnicodeString& message) {
    try {
        const UnicodeString path = u"c:\\kesp\\log.txt";
        // The file is created and closed first because fmOpenReadWrite opens only an existing
        // file.
        if (!win::FileExists(path)) rtl::TFileStream(path, rtl::fmCreate).Close();
        rtl::TFileStream f(path, rtl::fmOpenReadWrite);
        f.Seek(0, rtl::TSeekOrigin::soEnd);
        rtl::TDateTime now = rtl::Now();
        std::string line = rtl::UnicodeToAnsi(rtl::DateToStr(now) + u"   " + rtl::TimeToStr(now) + u"  " +
                                              message + u"\r\n");
        f.WriteBuffer(line.data(), line.size());
        f.Close();
    } catch (...) {
    }
}
