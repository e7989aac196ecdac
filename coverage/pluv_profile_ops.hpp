#pragma once
// Transformations of whole profiles: merging a second profile into a first
// with integer weights, and rescaling every counter by a fraction or a
// floating factor, or so that the largest arc counter reaches a given
// value. They work on the object lists in place.

#include "coverage/pluv_info.hpp"

// Merges the source profile into the target profile: every target object
// is first multiplied by w1, then each source object is merged with weight
// w2 into the first not yet paired target object of the same name; source
// objects without a partner are multiplied by w2 and appended to the
// target list. Pairing goes through an index by name, so its cost grows
// with the number of objects, not with its square. Returns 0.
int pluv_profile_merge(pluv_info *tgt_profile, pluv_info *src_profile, int w1, int w2);

// Multiplies every scalable counter by n/d when d is not 0, else by f.
void pluv_profile_scale(pluv_info *profile, float scale_factor, int n, int d);

// Scales the profile so that its largest first-array counter becomes
// max_val. A profile whose counters are all 0 or below is left unchanged,
// with a warning.
void pluv_profile_normalize(pluv_info *profile, pluv_type max_val);

// The two value functions of the scaling: ((v + d/2) / d) * n, and v * f
// in single precision truncated toward zero; both saturate at the limits
// of the counter range.
pluv_type int_scale(pluv_type v, int n, int d);
pluv_type fp_scale(pluv_type v, float f);
