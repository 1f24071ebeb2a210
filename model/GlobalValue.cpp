/*
 * Writes the factory defaults of the parameter table, block by block, and keeps a copy of the
 * whole state from which later resets are made. Each block writer walks an address cursor upward,
 * so the order of the calls fixes every record's address. PageAddrLo and PageAddrHi record each
 * block's first and last address. The remaining methods derive page sizes, menu counts, hide
 * flags, password digits and the slots an edit writes from that table.
 */
#include "model/GlobalValue.h"

#include <initializer_list>
#include <string_view>

namespace brelix {

namespace {

// Each known code selects a comma list of band centres in hertz, one band per entry: 15 entries
// for code 15, and 5 for both 5 and 51. Any other code gives an empty list.
constexpr std::string_view EqCentres(std::int32_t listCode) {
  switch (listCode) {
    case 15:
      return "25,40,63,100,160,250,400,630,1000,1600,2500,4000,6300,10000,16000";
    case 10:
      return "32,64,125,250,500,1000,2000,4000,8000,16000";
    case 7:
      return "57,134,400,1000,2500,6300,16000";
    case 5:
      return "60,230,910,3000,14000";
    case 51:
      return "25,63,100,160,250";
    default:
      return {};
  }
}

// The Main, Surr and Center blocks share one layout; they differ in the
// number of channel volumes, equaliser bands and delays.
struct ChannelBlockShape {
  int block;
  int volumes;     // left/right (2) or centre (1)
  int eqListCode;  // 10 or 7
  int delays;      // 2 or 1
};

}  // namespace

void GlobalValue::SetParamDefault(std::int32_t slot, std::int32_t& address, std::int32_t value,
                                  bool perMode) {
  // The address advances even when Find yields no record, so the records after it keep their
  // places.
  ParamSlot* p = ParamTable.Find(slot, address);
  if (p != nullptr) {
    p->Value = value;
    p->Used = kTrue;
    p->PerMode = ToVbBool(perMode);
  }
  ++address;
}

void GlobalValue::AddEQBandDefaults(std::int32_t slot, std::int32_t& address, std::int32_t listCode,
                                    bool perMode) {
  std::string_view centres = EqCentres(listCode);
  // An unknown list code writes nothing and leaves address where it was.
  if (centres.empty()) return;
  std::size_t pos = 0;
  // The last entry ends at the list's end, so pos becomes size + 1 and the loop stops. An entry
  // that does not parse is placed at 0 Hz.
  while (pos <= centres.size()) {
    std::size_t comma = centres.find(',', pos);
    if (comma == std::string_view::npos) comma = centres.size();
    float hertz = static_cast<float>(ParseNumber(centres.substr(pos, comma - pos)).value_or(0.0));
    ParamSlot* p = ParamTable.Find(slot, address);
    if (p != nullptr) {
      p->Kind = kKindEqBand;
      p->Value = 0;
      p->QType = kShapePeaking;
      p->Freq = Scales.FreqToIndex(hertz);
      p->Gain = kGainCodeZero;
      p->Q = Scales.QToIndex(1.0f);
      p->SQ = Scales.QToIndex(0.71f);
      p->Used = kTrue;
      p->Bypass = kFalse;
      p->PerMode = ToVbBool(perMode);
    }
    ++address;
    pos = comma + 1;
  }
}

void GlobalValue::WriteBlocks0To7(std::int32_t s) {
  auto hz = [this](float f) { return Scales.FreqToIndex(f); };
  auto kind = [this, s](std::int32_t a, std::uint8_t k) {
    // Kind is set only where a record exists; unlike SetParamDefault, this does not move the
    // cursor.
    if (ParamSlot* p = ParamTable.Find(s, a)) p->Kind = k;
  };
  auto plain = [this, s](std::int32_t& a, std::initializer_list<std::int32_t> values, bool per) {
    for (std::int32_t v : values) SetParamDefault(s, a, v, per);
  };
  auto filter = [&](std::int32_t& a, std::uint8_t k, std::int32_t value, bool per) {
    kind(a, k);
    SetParamDefault(s, a, value, per);
  };
  std::int32_t a = 0;

  // Block 0, Music.
  a = PageAddrLo[kBlockMusic] = BlockAddr(kBlockMusic, 0);
  AddEQBandDefaults(s, a, 15, true);
  for (auto [addr, gain] : {std::pair{0, 330}, {2, 350}, {7, 400}, {9, 60}, {11, 320}, {14, 300}})
    ParamTable.At(kSlotSing, addr).Gain = gain;
  // The filter record sits after the 15 bands, so the Music block spans 16 addresses.
  filter(a, kKindHighPass, hz(10.0f), true);
  // a points one past the last record written, so the block's last address is a - 1.
  PageAddrHi[kBlockMusic] = a - 1;

  // Blocks 1 and 2, Mic and Mic 3.
  for (int block : {kBlockMic, kBlockMic3}) {
    a = PageAddrLo[block] = BlockAddr(block, 0);
    filter(a, kKindHighPass, hz(block == kBlockMic ? 45.0f : 80.0f), false);
    AddEQBandDefaults(s, a, 15, false);
    plain(a, {0, 40, 90, 36}, false);
    // Mic 3 gets a plain value of 100 where Mic has its low-pass, so both blocks end up the same
    // length.
    if (block == kBlockMic)
      filter(a, kKindLowPass, hz(20220.0f), false);
    else
      plain(a, {100}, false);
    PageAddrHi[block] = a - 1;
  }

  // Block 3, Effect.
  a = PageAddrLo[kBlockEffect] = BlockAddr(kBlockEffect, 0);
  plain(a, {0, 220, 60, hz(8000.0f), 0, 65}, false);
  filter(a, kKindHighPass, hz(120.0f), false);
  filter(a, kKindLowPass, hz(10000.0f), false);
  AddEQBandDefaults(s, a, 5, false);
  filter(a, kKindHighPass, hz(80.0f), false);
  filter(a, kKindLowPass, hz(12000.0f), false);
  plain(a, {hz(10000.0f), 20, 0, hz(15000.0f), 0, 500, hz(8000.0f), 50, 70, 40, 60}, false);
  AddEQBandDefaults(s, a, 5, false);
  AddEQBandDefaults(s, a, 5, false);
  plain(a, {100, 100, 100, 100, 100, 100, 2}, false);
  PageAddrHi[kBlockEffect] = a - 1;

  // Blocks 4, 5 and 6, Main, Surr and Center.
  for (ChannelBlockShape shape :
       {ChannelBlockShape{kBlockMain, 2, 10, 2}, ChannelBlockShape{kBlockSurr, 2, 7, 2},
        ChannelBlockShape{kBlockCenter, 1, 7, 1}}) {
    a = PageAddrLo[shape.block] = BlockAddr(shape.block, 0);
    // Each channel block holds 4 + volumes + 2 + bands + 4 + delays + 1 records: 25 for Main, 22
    // for Surr and 20 for Center.
    plain(a, {100, 100, 100, 100}, true);
    for (int i = 0; i < shape.volumes; ++i) plain(a, {80}, false);
    filter(a, kKindHighPass, 0, true);
    filter(a, kKindHighPass, hz(19.7f), true);
    AddEQBandDefaults(s, a, shape.eqListCode, true);
    plain(a, {140, 40, 90, 36}, false);
    for (int i = 0; i < shape.delays; ++i) plain(a, {0}, false);
    plain(a, {100}, true);
    PageAddrHi[shape.block] = a - 1;
  }

  // Block 7, Sub.
  a = PageAddrLo[kBlockSub] = BlockAddr(kBlockSub, 0);
  plain(a, {100, 100, 100}, true);
  plain(a, {30, 0, 0, 0}, false);
  filter(a, kKindHighPass, 0, true);
  filter(a, kKindHighPass, hz(19.7f), true);
  filter(a, kKindLowPass, 0, true);
  filter(a, kKindLowPass, hz(320.0f), true);
  AddEQBandDefaults(s, a, 51, true);
  plain(a, {140, 40, 90, 36, 0, 1, 1, 1, 1, 1}, false);
  PageAddrHi[kBlockSub] = a - 1;
}

void GlobalValue::WriteBlocks8To10() {
  std::int32_t a = 0;
  // The record blocks and the common block are written in the SING slot only, with 9 records in
  // each record block.
  for (int block : {kBlockRecordL, kBlockRecordR}) {
    a = PageAddrLo[block] = BlockAddr(block, 0);
    for (std::int32_t v : {100, 100, 100, 100, 100, 100, 100, 80, 100})
      SetParamDefault(kSlotSing, a, v, false);
    PageAddrHi[block] = a - 1;
  }
  a = PageAddrLo[kBlockCommon] = BlockAddr(kBlockCommon, 0);
  // These 44 values fill the common block, so PageAddrHi of that block ends up 43 above its first
  // address.
  for (std::int32_t v : {20, 23, 32,                    // 2560..2562 common faders
                         1,  0,                         // input, start-up mode
                         20, 33, 30, 80, 80, 80,        // start-up levels, caps
                         0,  2,  2,  0,  0,             // 2571..2575
                         0,  0,  0,  0,  0,  0,         // output mutes
                         0,  0,  0,  0,  0,  0,  0, 0,  // page bypasses
                         0,  0,  0,                     // setting, auto switch, user level
                         0,  0,  0,  2,  1,             // fader mutes, 2596, 2597
                         5,  2,  1,  1,  0,  0})        // key .. Effect EQ group bypasses
    SetParamDefault(kSlotSing, a, v, false);
  PageAddrHi[kBlockCommon] = a - 1;
}

// State belongs in GlobalValueState, where ResetToDefaults reaches it; the
// class itself adds only the defaults image.
static_assert(sizeof(GlobalValue) == (sizeof(GlobalValueState) + alignof(void*) - 1) /
                                             alignof(void*) * alignof(void*) +
                                         sizeof(std::unique_ptr<const GlobalValueState>),
              "a member of GlobalValue must live in GlobalValueState");

GlobalValue::GlobalValue() = default;
GlobalValue::~GlobalValue() = default;

void GlobalValue::ResetToDefaults() {
  // Both branches assign only the GlobalValueState part, which leaves defaults_ in place.
  if (defaults_ == nullptr) {
    // Built on a fresh state, so earlier edits of this instance cannot leak
    // into the image.
    static_cast<GlobalValueState&>(*this) = *std::make_unique<GlobalValueState>();
    // Runs on the fresh state, and the result is kept as the image that later calls copy.
    InitParamTable();
    defaults_ = std::make_unique<const GlobalValueState>(*this);
    return;
  }
  static_cast<GlobalValueState&>(*this) = *defaults_;
}

void GlobalValue::InitParamTable() {
  // The scales are built first because the block writers turn hertz and Q into indices through
  // them.
  Scales.Build();
  // Blocks 0 to 7 get defaults in every slot from SING to the default slot.
  for (std::int32_t slot = kSlotSing; slot <= kSlotDefault; ++slot) WriteBlocks0To7(slot);
  WriteBlocks8To10();
  CopyToFileParamTable();
}

void GlobalValue::CopyToFileParamTable() {
  // Only the SING and DISCO slots are copied.
  for (int addr = 0; addr < kParamCount; ++addr)
    for (int slot : {kSlotSing, kSlotDisco})
      FileParamTable.At(slot, addr) = ParamTable.At(slot, addr);
}

std::int32_t GlobalValue::PageDataSize(const ParamSlotTable& table, int block) const {
  if (block < 0 || block >= kBlockCount) return 0;
  std::int32_t bytes = 0;
  // A record that Find does not return adds nothing. Example: the default Music block holds 15
  // bands and one filter, giving 15 × 8 + 2 = 122 bytes.
  for (std::int32_t a = PageAddrLo[block]; a <= PageAddrHi[block]; ++a) {
    const ParamSlot* p = table.Find(kSlotSing, a);
    if (p != nullptr) bytes += p->Kind == kKindEqBand ? 8 : 2;
  }
  return bytes;
}

void GlobalValue::CountMenuItems() {
  for (int k = 0; k < kNameListCount; ++k) {
    // A list has one field more than it has commas, and each item takes two fields. Example:
    // "a,0,b,1" has 3 commas, so 4 fields and 2 items; an empty list gives 0.
    std::size_t fields = 1;
    for (char c : kNameLists[k])
      if (c == ',') ++fields;
    MenuItemCount[k] = static_cast<std::uint8_t>(fields / 2);
  }
}

void GlobalValue::ApplyMenuHide() {
  for (int k = 0; k < kNameListCount; ++k) {
    // The lists of Mic 3, Surr, Center and RecordR are passed over, so those blocks take no hide
    // flags from here.
    if (k == kBlockMic3 || k == kBlockSurr || k == kBlockCenter || k == kBlockRecordR) continue;
    for (int j = 0; j < MenuItemCount[k] && j < kMenuItemSlots; ++j) {
      std::optional<double> offset = ParseNumber(NameListItemAt(k, j).offset);
      if (!offset) continue;
      // The parameter's address is the list number times 256 plus the item's offset. Example: list
      // 3 with offset 12 gives 780. An offset that does not parse, or an address outside the
      // table, is skipped.
      std::int32_t addr = RoundHalfEven(k * 256.0 + *offset);
      if (IsValidAddr(addr)) ParamHide[addr] = MenuHide[k][j];
    }
  }
}

bool GlobalValue::PutDigits(std::string_view text, std::int32_t first) {
  // The range and every character are checked before anything is written, so a failure leaves
  // PwdDigits as it was. An empty text writes nothing and returns true when first is at most the
  // array's size.
  if (first < 0 || static_cast<std::size_t>(first) + text.size() > PwdDigits.size()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    PwdDigits[first + i] = static_cast<std::uint8_t>(text[i] - '0');
  return true;
}

GlobalValue::EditSlots GlobalValue::EditSlotsFor(int addr) const {
  EditSlots out;
  // An invalid address yields count 0.
  if (!IsValidAddr(addr)) return out;
  if (addr >= kFirstCommonAddr) {
    out.slot[out.count++] = kSlotSing;
    return out;
  }
  // Any BassMode other than DISCO edits SING. The other setting is added when PerMode, read from
  // the SING slot, is false.
  int mode = BassMode == kSlotDisco ? kSlotDisco : kSlotSing;
  out.slot[out.count++] = mode;
  if (ParamTable.At(kSlotSing, addr).PerMode == kFalse) out.slot[out.count++] = 1 - mode;
  return out;
}

}  // namespace brelix
