// The 178-byte record layout, read and written at the byte level.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "records/dimension_table.h"
#include "records/engine_record.h"
#include "record_test_support.h"

namespace {

using record_test::make_record;

// Little-endian readers and writers of our own, independent of the code
// under test.
double le_double(const RecordBytes& b, size_t at) {
  uint64_t bits = 0;
  // Starts at the highest byte, at + 7, and shifts upwards, so the result does not depend on the
  // machine's own byte order; 1.0 stands as six zero bytes, F0, 3F.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[at + static_cast<size_t>(i)];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void put_le_double(RecordBytes& b, size_t at, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  for (size_t i = 0; i < 8; ++i) b[at + i] = static_cast<uint8_t>(bits >> (8 * i));
}

struct DoubleAt {
  size_t offset;
  double GearModel::*field;
};
// Seventeen doubles stand 8 bytes apart from 30 to 158; the two 16-bit integers at 166 and 168
// come before the last double, which fills 170 to 177 and ends the record.
const DoubleAt layout[] = {
    {30, &GearModel::conrod_length},      {38, &GearModel::crank_radius},
    {46, &GearModel::ecc_rod_length},     {54, &GearModel::ecc_throw},
    {62, &GearModel::advance_deg},        {70, &GearModel::pin_to_slot},
    {78, &GearModel::weighshaft_dx},      {86, &GearModel::weighshaft_dy},
    {94, &GearModel::lifting_arm_radius}, {102, &GearModel::spare},
    {110, &GearModel::hanger_length},     {118, &GearModel::pin_spacing},
    {126, &GearModel::lifting_pin_circ},  {134, &GearModel::lifting_pin_radial},
    {142, &GearModel::steam_lap},         {150, &GearModel::exhaust_lap},
    {158, &GearModel::port_width},        {170, &GearModel::rocker_ratio},
};

TEST(EngineRecordBytes, EveryFieldStandsAtItsOffsetLittleEndian) {
  EngineRecord r = make_record("Jinty", 3);
  // The two bytes of each integer differ, so a swapped order would show.
  r.gear.admission = -2;       // 0xFFFE
  r.gear.rocker_type = 0x0102;
  const RecordBytes b = encode_record(r);
  ASSERT_EQ(b.size(), 178u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), 6), std::string("Jinty\0", 6));
  for (size_t i = 5; i < 30; ++i) EXPECT_EQ(b[i], 0) << "name byte " << i;
  for (const DoubleAt& f : layout) EXPECT_EQ(le_double(b, f.offset), r.gear.*f.field) << "offset " << f.offset;
  EXPECT_EQ(b[166], 0xFE);
  EXPECT_EQ(b[167], 0xFF);
  EXPECT_EQ(b[168], 0x02);
  EXPECT_EQ(b[169], 0x01);
}

TEST(EngineRecordBytes, RecordMadeByHandDecodesFieldByField) {
  RecordBytes b{};
  std::memcpy(b.data(), "Hand", 5);
  b[10] = 'x';  // after the terminator: no meaning, but carried along
  // Each field gets its own value, from 100.0 to 102.125 for k = 17, so exchanged fields are
  // noticed; eighths are exact in binary and compare equal.
  for (size_t k = 0; k < std::size(layout); ++k) put_le_double(b, layout[k].offset, 100.0 + static_cast<double>(k) / 8);
  b[166] = 0x01;  // admission +1
  b[167] = 0x00;
  b[168] = 0xFF;  // rocker type -1
  b[169] = 0xFF;
  const EngineRecord r = decode_record(b);
  EXPECT_EQ(record_name(r), "Hand");
  EXPECT_EQ(r.name[10], 'x');
  for (size_t k = 0; k < std::size(layout); ++k)
    EXPECT_EQ(r.gear.*layout[k].field, 100.0 + static_cast<double>(k) / 8) << "offset " << layout[k].offset;
  EXPECT_EQ(r.gear.admission, 1);
  EXPECT_EQ(r.gear.rocker_type, -1);
}

// Whatever the bytes (odd name bytes, NaN payloads, extreme integers), a
// record read and written again is the same record.
TEST(EngineRecordBytes, AnyBytesSurviveDecodeAndEncodeUnchanged) {
  std::mt19937 random(17);
  for (int trial = 0; trial < 200; ++trial) {
    RecordBytes b;
    for (auto& byte : b) byte = static_cast<uint8_t>(random());
    // Even trials get a zero within the 30 name bytes, trial 34 at byte 4; in the others a
    // terminator is there only by chance.
    if (trial % 2 == 0) b[static_cast<size_t>(trial % 30)] = 0;
    // Compared as bytes because a NaN is unequal even to itself.
    EXPECT_EQ(encode_record(decode_record(b)), b) << "trial " << trial;
  }
}

TEST(EngineRecordName, ReadsUpToTheTerminatorAndNeverPastTheField) {
  EngineRecord r;
  // All 30 bytes are filled, yet only 29 count: the last is kept for the terminator.
  std::memset(r.name.data(), 'A', r.name.size());  // no terminator at all
  EXPECT_EQ(record_name(r), std::string(29, 'A'));
  r.name[3] = '\0';
  EXPECT_EQ(record_name(r), "AAA");
  r.name.fill('\0');
  EXPECT_EQ(record_name(r), "");
}

TEST(EngineRecordName, SettingCutsTo29CharactersAndClearsTheRest) {
  EngineRecord r;
  // Old letters in every byte make any that the setter fails to clear visible; left in place they
  // would be encoded with the record.
  r.name.fill('q');
  set_record_name(r, "Abc");
  EXPECT_EQ(record_name(r), "Abc");
  for (size_t i = 3; i < r.name.size(); ++i) EXPECT_EQ(r.name[i], '\0') << i;

  const std::string long_name(40, 'L');
  set_record_name(r, long_name.c_str());
  EXPECT_EQ(record_name(r), std::string(29, 'L'));
  EXPECT_EQ(r.name[29], '\0');

  set_record_name(r, nullptr);
  EXPECT_EQ(record_name(r), "");
}

TEST(DimensionTable, LabelsBeginWithABlankAndKeepTheirPadding) {
  // Nineteen lengths, in the order of the labels. A larger dimension_count would leave zeros at
  // the end, which no label beginning with a blank can match; a smaller one does not compile.
  const size_t lengths[dimension_count] = {25, 16, 24, 16, 23, 45, 45, 44, 19, 44,
                                           44, 45, 44, 10, 12, 11, 39, 43, 44};
  for (int i = 0; i < dimension_count; ++i) {
    // Must end the test before the label is copied, since building a std::string from a null
    // pointer is undefined.
    ASSERT_NE(dimension_labels[static_cast<size_t>(i)], nullptr);
    const std::string label = dimension_labels[static_cast<size_t>(i)];
    EXPECT_EQ(label.size(), lengths[i]) << "label " << i << " '" << label << "'";
    EXPECT_EQ(label.front(), ' ') << "label " << i;
  }
  EXPECT_STREQ(dimension_labels[16], " 1 for Inside, -1 for Outside Admission");
}

}  // namespace
