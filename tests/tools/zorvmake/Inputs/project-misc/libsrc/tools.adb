package body Tools is
   function Seven return Integer is
   begin
      return 7;
   end Seven;
end Tools;
