package body Util is
   procedure Run is
      X : Integer := 1;
   begin
      X := X + 1;
   end Run;
end Util;
