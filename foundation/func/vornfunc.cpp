/*
 * Describes the common-function class to the automation layer: a table ties each method name to
 * the C++ member behind it, with the names and types of its parameters and its result type. The
 * methods' own work is not done here; the table only states how they are called. A change to a
 * member's signature therefore needs the matching change in its row.
 */
#include "vorn/func/vornfunc.h"

namespace vorn {

VornFuncCls::~VornFuncCls() = default;

// Returns the same table for every instance, by reference. It is a static local, so it is built on
// the first call, exactly once even if several threads arrive together, and later calls only hand
// it out.
const MethodTable& VornFuncCls::table() const {
  using P = ParamType;
  using C = VornFuncCls;
  // Parameters are listed in call order, and the text names are separate from the C++ names, so
  // renaming a member does not rename what callers see. A result type of None marks a method that
  // returns nothing, as with ErrRollBack and DltPrvSQL. The CalcDate row has the same four Variant
  // parameters, in the same order, as calcDate in the calendar code.
  static const MethodTable t(u"VornFuncCls", {
      method<&C::SetVer>(u"SetVer", {{u"ver", P::String}, {u"verl", P::String}, {u"dlltitle", P::String},
                                     {u"dllcopy", P::String}, {u"dllverl", P::String}, {u"verlist", P::String},
                                     {u"title", P::String}, {u"filename", P::String}, {u"copyright", P::String}},
                         P::String),
      method<&C::GetIniFile>(u"GetIniFile", {{u"hwd", P::Variant}, {u"ini", P::String}, {u"alt", P::String}}, P::String),
      method<&C::ReadIni>(u"ReadIni", {{u"file", P::String}, {u"section", P::String}, {u"key", P::String}, {u"flag", P::Int16}}, P::String),
      method<&C::WriteIni>(u"WriteIni", {{u"file", P::String}, {u"section", P::String}, {u"key", P::String}, {u"value", P::String}}, P::Boolean),
      method<&C::GetPathDir>(u"GetPathDir", {{u"path", P::String}}, P::String),
      method<&C::GetPathFile>(u"GetPathFile", {{u"path", P::String}}, P::String),
      method<&C::CnvPath>(u"CnvPath", {{u"value", P::String}}, P::String),
      method<&C::CnvDsn>(u"CnvDsn", {{u"value", P::String}}, P::String),
      method<&C::ValToStr>(u"ValToStr", {{u"value", P::Variant}}, P::String),
      method<&C::ColToStr>(u"ColToStr", {{u"column", P::Variant}}, P::String),
      method<&C::ChkValStr>(u"ChkValStr", {{u"text", P::String}, {u"ft", P::String}, {u"zr", P::Boolean}, {u"ms", P::Boolean}}, P::Boolean),
      method<&C::ChkStrStr>(u"ChkStrStr", {{u"text", P::String}, {u"ft", P::Variant}, {u"han", P::Int16}, {u"stype", P::Int16}, {u"nu", P::Boolean}}, P::Boolean),
      method<&C::ChkFormatStr>(u"ChkFormatStr", {{u"text", P::String}, {u"ft", P::String}, {u"han", P::Int16}, {u"z1", P::Boolean},
                                                 {u"z2", P::Boolean}, {u"z3", P::Boolean}, {u"z4", P::Boolean}}, P::Boolean),
      method<&C::CalcDate>(u"CalcDate", {{u"dt", P::Variant}, {u"yb", P::Variant}, {u"ybnm", P::Variant}, {u"ybjp", P::Variant}}, P::Variant),
      method<&C::ChkSysRun>(u"ChkSysRun", {{u"ini", P::String}, {u"title", P::String}}, P::Boolean),
      method<&C::ErrRollBack>(u"ErrRollBack", {{u"RDBcn", P::RdoConnection}, {u"MSGm", P::String}, {u"LOGm", P::String},
                                               {u"SEQm", P::String}, {u"SEQq1", P::RdoQuery}, {u"SEQr1", P::RdoResultset},
                                               {u"pgmnm", P::String}, {u"title", P::String}, {u"jgcd", P::String},
                                               {u"tncd", P::String}, {u"msg", P::String}, {u"emsg", P::String},
                                               {u"sql", P::String}}, P::None),
      method<&C::NormSQLCond>(u"NormSQLCond", {{u"cond", P::String}}, P::String),
      method<&C::DltPrvSQL>(u"DltPrvSQL", {{u"max", P::Int16}, {u"qmax", P::Int16}, {u"qf", P::StringArray}, {u"qw", P::StringArray},
                                           {u"qo", P::StringArray}, {u"qg", P::StringArray}, {u"ix", P::Int16},
                                           {u"prv", P::String}, {u"pgm", P::String}, {u"title", P::String}}, P::None),
      method<&C::CountCSVItems>(u"CountCSVItems", {{u"path", P::String}}, P::Int32),
      method<&C::ReQueryData>(u"ReQueryData", {{u"rs", P::RdoResultset}}, P::Boolean),
      method<&C::CnvSQLWhere>(u"CnvSQLWhere", {{u"where", P::String}, {u"tncd", P::String}}, P::String),
  });
  return t;
}

}  // namespace vorn
