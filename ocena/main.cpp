// ocena: asks for exam points, reads one number and shows the grade it earns, or a message
// when the rounded points lie outside 0 to 100.
#include "console/console.h"

#include <cstdint>

namespace {

float points = 0.0f;
std::int32_t roundedPoints = 0;
char letterGrade[1] = {' '};
std::int32_t numericGrade = 0;

constexpr char prompt[] = "uneti broj poena";
constexpr char rangeMessage[] = "Greska! Broj poena mora biti u intervalu od 0 do 100";
constexpr char gradeFormat[] = "(' ','slovna ocena:',1X,A1,/,' ','numericka ocena:',1X,I2)";

struct GradeRow {
    std::int32_t lowest;
    std::int32_t highest;
    char letter;
    std::int32_t number;
};

// Searched from the top; the first row that holds the rounded points wins.
constexpr GradeRow gradeTable[] = {
    {91, 100, 'A', 10}, {81, 90, 'B', 9}, {71, 80, 'C', 8},
    {61, 70, 'D', 7},   {51, 60, 'E', 6}, {0, 50, 'F', 5},
};

void writeFreeForm(const char* text, std::int32_t length) {
    console::startWrite(console::WriteForm::freeForm);
    console::putFreeFormText(text, length);
    console::endRecord();
}

// Rounds halves away from zero in double precision. The range is checked on the double, so
// a magnitude no 32-bit integer holds never reaches the conversion (which would trap).
bool roundIntoRange(float value, std::int32_t& rounded) {
    const double shifted = value < 0.0f ? double{value} - 0.5 : double{value} + 0.5;
    if (!(shifted > -1.0 && shifted < 101.0)) {
        return false;
    }
    rounded = static_cast<std::int32_t>(shifted); // toward zero: 0 to 100
    return true;
}

} // namespace

int programMain() {
    writeFreeForm(prompt, sizeof prompt - 1);

    console::beginFreeFormRead();
    console::readRealItem(points);
    console::endFreeFormRead();

    if (!roundIntoRange(points, roundedPoints)) {
        writeFreeForm(rangeMessage, sizeof rangeMessage - 1);
        return 0;
    }
    for (const GradeRow& row : gradeTable) {
        if (roundedPoints >= row.lowest && roundedPoints <= row.highest) {
            letterGrade[0] = row.letter;
            numericGrade = row.number;
            break;
        }
    }
    console::beginFormattedWrite(gradeFormat, -1);
    console::writeCharacterItem(letterGrade, 1);
    console::writeIntegerItem(numericGrade);
    console::endFormattedWrite();
    return 0;
}
