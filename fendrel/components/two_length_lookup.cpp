// The two-length lookup of the stepped pins Z03 and Z00.
#include "fendrel/components/two_length_lookup.h"

#include "fendrel/components/catalogue_lookup.h"
#include "fendrel/core/message_numbers.h"

namespace fendrel {

// Takes a pin size through four stages that must run in this order: diameters from the catalogue
// and rule rows, the fixing length, the second length listed for it, and a fallback when none
// fits. Depths arrive from the axis search in model units and are compared as millimetre copies.
// Both lengths go into the shared command state, where the builders pick them up.
bool LookupTwoLengths(CommandState& s, double size, SteppedPinValues& v,
                      const TwoLengthFamily& family) {
  RuleTables rule;
  if (!OpenSizeRows(s, rule, "D1", size)) return false;

  dao::Recordset& part = *s.PartRecordset;
  v.D1 = FieldValue(part, "D1");
  v.D3 = FieldValue(part, "D3");
  v.D4 = FieldValue(part, "D4");
  v.K = FieldValue(part, "K");
  v.L1 = FieldValue(part, "L1");
  if (family.ReadsStub) v.F = FieldValue(part, "F");
  v.A = FieldValue(part, "A");

  dao::Recordset& rules = *rule.RuleRecordset;
  v.HoleDiameter = v.D1 + FieldValue(rules, "RD2");
  v.ClearanceDiameter = v.D3 + FieldValue(rules, "RD3");
  v.PocketDiameter = v.D4 + FieldValue(rules, "RD4");
  v.PocketDepth = v.K + FieldValue(rules, "RP1");

  s.ExtraDepthMm = InMillimetres(s, s.ExtraDepthModel);
  // With a depth of 50 and gaps of 1 and 2 the limit is 47, so of 36, 46 and 56 the fixing length
  // becomes 46.
  const double fixingLimit =
      s.ExtraDepthMm - s.BaseDims[dim::kInjectionGap] - s.BaseDims[dim::kEjectionGap];
  if (family.KeepsLimitsInRequired) s.RequiredLength = fixingLimit;

  Candidates fixing = CollectCandidates(s, size, 1);
  SortCandidates(fixing);
  const std::optional<int> fixed = LargestNotAbove(fixing, fixingLimit);
  if (!fixed) {
    // Keeping an earlier pin's fixing length would build a pin this plate cannot hold.
    BeepAndLeaveOut(
        s, msg::kNoFixingLength,
        s.PartLinkTable + ", " + KeyCriterion("D1", size) + ", " + PlainNumber(fixingLimit));
    return false;
  }
  s.FixedLength = fixing.Values[*fixed];

  // PlateIndex is the target plate's last crossing, so the entry before it spans that plate's two
  // faces: crossings 3 and 4 give entry 3.
  s.TargetThicknessMm = InMillimetres(s, s.CrossedThicknessModel[s.PlateIndex - 1]);
  const double targetThickness = s.TargetThicknessMm;
  if (family.KeepsLimitsInRequired) s.RequiredLength = targetThickness;
  const double secondLimit =
      targetThickness + s.BaseDims[dim::kInjectionGap] + s.BaseDims[dim::kEjectionGap];

  Candidates second =
      CollectCandidates(s, size, 2, std::nullopt, CandidateFilter{1, s.FixedLength});
  SortCandidates(second);
  // When nothing fits, ChosenLength keeps its value; the drivers zero it beforehand, so 0 then
  // means no fit.
  if (const std::optional<int> chosen = LargestNotAbove(second, secondLimit))
    s.ChosenLength = second.Values[*chosen];

  if (s.ChosenLength == 0 && s.PlateRecords[plate::kEjectionMould].Thickness +
                                     s.BaseDims[dim::kInjectionGap] +
                                     s.BaseDims[dim::kEjectionGap] >
                                 0) {
    s.ChosenLength = second.Count() > 0 ? second.Values[0] : 0;
    s.FirstLength = s.ChosenLength;
  }
  return true;
}

}  // namespace fendrel
