package body Tools is
   function Three return Integer is
   begin
      return 3;
   end Three;
end Tools;
