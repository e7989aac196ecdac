with Util;

function Calc return Integer is
begin
   return Util.Twice;
end Calc;
