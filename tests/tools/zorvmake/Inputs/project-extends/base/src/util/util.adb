package body Util is
   function Twice (X : Integer) return Integer is
   begin
      return X * 2;
   end Twice;
end Util;
