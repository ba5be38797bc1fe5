#pragma once
// One client: 233 bytes of fixed-width, blank-filled, single-byte (Windows-1252) text.
// The layout is the client file's; a record is written to the file exactly as it is held.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qvoj {

enum class Field {
    Name,
    Age,
    Gender,
    Race,
    Education,
    ID,
    TestDate,
    DOB,
    AgeAtFirstConviction,
    Probation,
    ProbationRevocations,
    JuvHearings,
    Detention,
    Confinement,
    DVArrests,
    AlcoholArrests,
    DrugArrests,
    Assaults,
    Answers,
    EditCount,
    NameDeleted,
};

struct FieldLayout {
    Field field;
    std::size_t offset;
    std::size_t width;
};

inline constexpr std::size_t kRecordLength = 233;
inline constexpr std::size_t kItemCount = 149;

// In record order; offsets add up to kRecordLength.
inline constexpr std::array<FieldLayout, 21> kFieldLayout = {{
    {Field::Name, 0, 25},
    {Field::Age, 25, 3},
    {Field::Gender, 28, 1},
    {Field::Race, 29, 1},
    {Field::Education, 30, 1},
    {Field::ID, 31, 11},
    {Field::TestDate, 42, 10},
    {Field::DOB, 52, 10},
    {Field::AgeAtFirstConviction, 62, 2},
    {Field::Probation, 64, 2},
    {Field::ProbationRevocations, 66, 2},
    {Field::JuvHearings, 68, 2},
    {Field::Detention, 70, 2},
    {Field::Confinement, 72, 2},
    {Field::DVArrests, 74, 2},
    {Field::AlcoholArrests, 76, 2},
    {Field::DrugArrests, 78, 2},
    {Field::Assaults, 80, 2},
    {Field::Answers, 82, 149},
    {Field::EditCount, 231, 1},
    {Field::NameDeleted, 232, 1},
}};

constexpr const FieldLayout& layoutOf(Field f) { return kFieldLayout[static_cast<std::size_t>(f)]; }

// The ten court-history counts, court item 1 first.
inline constexpr std::array<Field, 10> kCourtFields = {
    Field::AgeAtFirstConviction, Field::Probation,   Field::ProbationRevocations,
    Field::JuvHearings,          Field::Detention,   Field::Confinement,
    Field::DVArrests,            Field::AlcoholArrests, Field::DrugArrests,
    Field::Assaults};

class ClientRecord {
public:
    // A cleared record: every byte a blank.
    ClientRecord() { bytes_.fill(' '); }
    // A record as read from the file; missing bytes read as blanks.
    static ClientRecord fromBytes(std::string_view bytes);

    // The field exactly as stored, full width.
    std::string get(Field f) const;
    std::string_view view(Field f) const;
    // Stores a value left-justified: cut to the field's width, blank-filled.
    void set(Field f, std::string_view value);

    // Item 1..149 answer code character.
    char answer(int item) const { return bytes_[layoutOf(Field::Answers).offset + item - 1]; }
    void setAnswer(int item, char code) { bytes_[layoutOf(Field::Answers).offset + item - 1] = code; }

    void clear() { bytes_.fill(' '); }
    std::string_view bytes() const { return {bytes_.data(), bytes_.size()}; }

    bool operator==(const ClientRecord&) const = default;

private:
    std::array<char, kRecordLength> bytes_;
};

} // namespace qvoj
